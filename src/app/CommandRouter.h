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
class NumLockActivation;
class SettingsBinder;
class WindowController;

namespace input {
class OtherWindows;
}

// Where the help commands go: the help window, the about box, the files of the help folder, and
// the program's other windows that Escape closes.
struct HelpTargets
{
    HelpWindow& window;
    AboutBox& about;
    HelpFiles& files;
    input::OtherWindows& others;
};

// The one place that decides what a user's action does. The face window, the pop-up menu, the
// keyboard, the tray icon and the settings window only report; the router gives the action to
// the calculator, the settings store, the window controller or the help.
class CommandRouter : public QObject
{
    Q_OBJECT
public:
    CommandRouter(Calculator& calculator, SettingsBinder& settings, WindowController& window,
                  NumLockActivation& numLock, HelpTargets help, SettingsDialogModel& settingsDialog,
                  QObject* parent = nullptr);

    void execute(Command command);

    // The face: a press (on a key or beside one), its release, the F button, the angle switch.
    // time: the input event's time stamp (0: none), which the repeat guard measures.
    void pressFace(Qt::MouseButton button, std::optional<Key> key, quint64 time = 0);
    void releaseFace(Qt::MouseButton button);
    void pressFButton();
    void pressAngleSwitch();
    // A computer key presses a face key and lets it go, exactly as a click on it does.
    void pressKeyboardKey(Key key, quint64 time = 0);
    void releaseKeyboardKey(Key key);
    // A left click on the tray icon.
    void restoreFromTray();
    // A link of the about box.
    void openAboutLink(const QString& link);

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
    // The face is to show a key held down by the keyboard, and let go.
    void faceKeyHeld(calc::Key key);
    void faceKeyLetGo();

private:
    void chooseSize(int size);
    void stepSize(int direction);
    void toggle(Setting id);

    Calculator& m_calculator;
    SettingsBinder& m_settings;
    WindowController& m_window;
    NumLockActivation& m_numLock;
    HelpTargets m_help;
    SettingsDialogModel& m_settingsDialog;
};

} // namespace calc
