#pragma once

#include "engine/CalcEngine.h"
#include "shell/Command.h"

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
                  HelpTargets help, QObject* parent = nullptr);

    void execute(Command command);

    // The face: a press (on a key or beside one), its release, the F button, the angle switch.
    void pressFace(Qt::MouseButton button, std::optional<Key> key);
    void releaseFace(Qt::MouseButton button);
    void pressFButton();
    void pressAngleSwitch();
    // A left click on the tray icon.
    void restoreFromTray();

signals:
    void exitRequested();

private:
    Calculator& m_calculator;
    SettingsStore& m_store;
    WindowController& m_window;
    LogViewModel& m_logView;
    HelpTargets m_help;
};

} // namespace calc
