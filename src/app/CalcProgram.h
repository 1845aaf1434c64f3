#pragma once

#include "app/Calculator.h"
#include "app/CommandRouter.h"
#include "app/HelpFiles.h"
#include "app/ProgramWindows.h"
#include "app/SettingsBinder.h"
#include "face/CalcWindow.h"
#include "input/KeyboardHook.h"
#include "shell/HoverLook.h"
#include "shell/KeySound.h"
#include "shell/NumLockActivation.h"
#include "shell/TrayIcon.h"
#include "shell/WindowController.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/PopupMenu.h"
#include "shell/ui/SettingsDialog.h"
#include "shell/ui/SettingsDialogModel.h"

#include <QObject>

#include <filesystem>
#include <memory>

namespace calc {

class MessageBoxes;

namespace platform {
class Platform;
}

// The running program, put together: the calculator, its window and the window's controller, the
// pop-up menu, the settings, the help window and the about box, and the command router, each wired to the others here
// and nowhere else. start() is the part of the start-up after the single-copy check; end() is the save at the end,
// while the window still exists.
class CalcProgram : public QObject
{
    Q_OBJECT
public:
    CalcProgram(const ProgramFolders& folders, MessageBoxes& messages, platform::Platform& platform);
    ~CalcProgram() override;

    Calculator& calculator() { return m_calculator; }
    face::CalcWindow& window() { return m_window; }
    WindowController& windowController() { return m_controller; }
    HoverLook& hoverLook() { return m_look; }
    NumLockActivation& numLockActivation() { return m_numLock; }
    SettingsBinder& settings() { return m_settings; }
    PopupMenu& menu() { return m_menu; }
    TrayIcon& trayIcon() { return m_tray; }
    SettingsStore& store() { return m_settings.store(); }
    CommandRouter& router() { return m_router; }
    input::KeyboardHook& keyboard() { return m_keyboard; }
    HelpWindow& helpWindow() { return m_help; }
    AboutBox& aboutBox() { return m_about; }
    // The settings window is made when it is first needed: a start without it costs nothing.
    SettingsDialog& settingsDialog();
    SettingsDialogModel& settingsDialogModel() { return m_settingsModel; }
    KeySound& keySound() { return m_keySound; }

    // Loads the settings (the stored size, options, memory and place take effect) and shows the
    // window. A window with no stored place to open at is centred before it is first shown.
    void start();
    // The full save with the window's last position; the log file is saved with it.
    void end();
    // The restore request of a second copy.
    void restore();
    // "Настройки...": the autorun check, then the settings window, modal, centred on the screen.
    void openSettings();

    // The application became active or inactive: the activity mark, the held keys, the log's save.
    void applicationStateChanged(Qt::ApplicationState state);

    bool settingsFileExistedAtStart() const { return m_fileExistedAtStart; }

signals:
    void exitRequested();

protected:
    // The settings window and the about box ask for a frame that only closes, before each showing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCalculatorToWindow();
    void connectInputToRouter();
    void connectControllerToMenuAndStore();
    void connectSettingsDialog();
    void openStoredKeySound();
    // A press on the calculator while the modal settings window is open but out of sight (the
    // window manager minimized it): the settings window comes back, the one the user can answer.
    void pressedOnWindow(quintptr window);

    platform::Platform& m_platform;
    Calculator m_calculator;
    face::CalcWindow m_window;
    WindowController m_controller;
    HoverLook m_look;
    NumLockActivation m_numLock;
    PopupMenu m_menu;
    TrayIcon m_tray;
    KeySound m_keySound;
    SettingsBinder m_settings;
    SettingsDialogModel m_settingsModel;
    // Made hidden at the start and kept for the run.
    AboutBox m_about;
    HelpWindow m_help;
    HelpFiles m_helpFiles;
    std::unique_ptr<SettingsDialog> m_settingsDialog;
    ProgramWindows m_otherWindows{m_help, m_about, [this] { return m_settingsDialog.get(); }};
    CommandRouter m_router;
    input::KeyboardHook m_keyboard;
    bool m_fileExistedAtStart = false;
    bool m_applicationActive = true;
};

} // namespace calc
