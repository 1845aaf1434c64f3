#pragma once

#include "engine/CalcEngine.h"
#include "shell/Command.h"
#include "shell/ui/SettingsDialogModel.h"

#include <QObject>

#include <optional>

namespace calc {

class AboutBox;
class Calculator;
class HelpFiles;
class HelpWindow;
class LogViewModel;
class SettingsStore;
class WindowController;

// Where the help commands go: the help window, the about box, the files of the help folder.
struct HelpTargets
{
    HelpWindow& window;
    AboutBox& about;
    HelpFiles& files;
};

// The one place that decides what a user's action does. The face window, the pop-up menu (and the
// keyboard and the tray icon, which send the same commands) only report; the router gives the
// action to the calculator, the settings store or the window controller.
class CommandRouter : public QObject
{
    Q_OBJECT
public:
    CommandRouter(Calculator& calculator, SettingsStore& store, WindowController& window, LogViewModel& logView,
                  HelpTargets help, SettingsDialogModel& settingsDialog, QObject* parent = nullptr);

    void execute(Command command);

    // The face: a press (on a key or beside one), its release, the F button, the angle switch.
    void pressFace(Qt::MouseButton button, std::optional<Key> key);
    void releaseFace(Qt::MouseButton button);
    void pressFButton();
    void pressAngleSwitch();
    // A left click on the tray icon.
    void restoreFromTray();

    // The settings window: a control changed (its row in kSettingsControls), a preset button, a
    // sound file chosen, the window closed (every close saves all settings).
    void editSetting(int controlIndex, int value);
    void applySettingsPreset(SettingsPreset preset);
    void chooseSoundFile(const QString& path);
    void settingsClosed();

signals:
    void exitRequested();
    // "Настройки...": the settings window is to be shown.
    void settingsRequested();

private:
    Calculator& m_calculator;
    SettingsStore& m_store;
    WindowController& m_window;
    LogViewModel& m_logView;
    HelpTargets m_help;
    SettingsDialogModel& m_settingsDialog;
};

} // namespace calc
