/*
 * Gathers what the user can do into one place, whichever device or window it came from. Commands
 * arrive through execute(), key presses through the press and release methods, and the settings
 * dialog's edits through the last few; each is handed on to the calculator, the settings, the
 * window controller or the help windows. The router works on objects passed to its constructor,
 * which must outlive it. Exit and the opening of the settings are only announced as signals, for
 * the owner to carry out.
 */
#include "app/CommandRouter.h"

#include "app/Calculator.h"
#include "app/HelpFiles.h"
#include "app/SettingsBinder.h"
#include "face/geometry/FaceGeometry.h"
#include "input/OtherWindows.h"
#include "log/LogViewModel.h"
#include "shell/NumLockActivation.h"
#include "shell/SettingsStore.h"
#include "shell/WindowController.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpWindow.h"

#include <QFile>

namespace calc {

CommandRouter::CommandRouter(Calculator& calculator, SettingsBinder& settings, WindowController& window,
                             NumLockActivation& numLock, HelpTargets help, SettingsDialogModel& settingsDialog,
                             QObject* parent)
    : QObject(parent), m_calculator(calculator), m_settings(settings), m_window(window), m_numLock(numLock),
      m_help(help), m_settingsDialog(settingsDialog)
{}

void CommandRouter::execute(Command command)
{
    switch (command) {
    case Command::StayOnTop:
        toggle(Setting::AlwaysTop);
        break;
    case Command::Size1:
    case Command::Size2:
    case Command::Size3:
    case Command::Size4:
        // Relies on the four size commands having consecutive values in this order: Size3 - Size1
        // + 1 gives size 3.
        chooseSize(static_cast<int>(command) - static_cast<int>(Command::Size1) + 1);
        break;
    case Command::Copy:
        m_calculator.copyToClipboard();
        break;
    case Command::Paste:
        m_calculator.pasteFromClipboard();
        break;
    case Command::Exit:
        emit exitRequested();
        break;
    case Command::ToggleNoKeyboard:
        toggle(Setting::NoKeyboard);
        break;
    case Command::ToggleOnlyDisplay:
        toggle(Setting::OnlyDisplay);
        break;
    case Command::Round:
        m_calculator.roundCommand();
        break;
    case Command::DeleteLastChar:
        m_calculator.deleteLastChar();
        break;
    case Command::TripleZero:
        m_calculator.enterTripleZero();
        break;
    case Command::SizeUp:
        stepSize(1);
        break;
    case Command::SizeDown:
        stepSize(-1);
        break;
    case Command::DockLeft:
        m_window.dockLeft();
        break;
    case Command::DockRight:
        m_window.dockRight();
        break;
    case Command::LogLineUp:
        m_calculator.logView().scrollLineUp();
        break;
    case Command::LogLineDown:
        m_calculator.logView().scrollLineDown();
        break;
    case Command::LogPageUp:
        m_calculator.logView().scrollPageUp();
        break;
    case Command::LogPageDown:
        m_calculator.logView().scrollPageDown();
        break;
    case Command::LogHome:
        m_calculator.logView().scrollHome();
        break;
    case Command::LogEnd:
        m_calculator.logView().scrollEnd();
        break;
    case Command::LogScrollLock:
        m_calculator.logView().toggleScrollLock();
        break;
    case Command::FKey:
        pressFButton();
        break;
    case Command::AngleUnit:
        pressAngleSwitch();
        break;
    case Command::Help:
        m_help.window.showHelp();
        break;
    case Command::ExamplesFile:
        m_help.files.openExamples();
        break;
    case Command::ManualFile:
        m_help.files.openInstruction();
        break;
    case Command::About:
        m_help.about.showModal();
        break;
    case Command::MinimizeRestore:
        m_window.minimizeOrRestore();
        break;
    case Command::Settings:
        emit settingsRequested();
        break;
    case Command::CloseSettings:
        m_help.others.closeSettings();
        break;
    case Command::CloseHelp:
        m_help.others.closeHelp();
        break;
    case Command::CloseAbout:
        m_help.others.closeAbout();
        break;
    case Command::RelightNumLock:
        m_numLock.relight();
        break;
    }
}

void CommandRouter::toggle(Setting id)
{
    SettingsStore& store = m_settings.store();
    // Only the store is changed here; neither the window nor the menu is touched directly.
    store.setFlag(id, !store.flag(id));
}

// A size command lays the face out even at the size already checked (the window goes back to
// its place for the size).
void CommandRouter::chooseSize(int size)
{
    // A false from setFlag(), as for the size already checked, means the window has to be asked
    // directly.
    if (!m_settings.store().setFlag(sizeSetting(size), true))
        m_window.chooseSize(size);
}

void CommandRouter::stepSize(int direction)
{
    // An empty target means there is no size to step to, and the command does nothing.
    if (const auto target = face::stepSizeTarget(m_settings.store().checkedSize(), direction))
        chooseSize(*target);
}

void CommandRouter::pressFace(Qt::MouseButton button, std::optional<Key> key, quint64 time)
{
    // The key goes to the calculator before the guard restarts, so it is measured against the
    // previous press. The other way round, a stamped press would be compared with itself, 0 ms
    // apart, and count as a bounce. Other buttons and places beside the keys enter nothing but
    // still restart the guard.
    if (button == Qt::LeftButton && key)
        m_calculator.pressKey(*key, time);
    m_calculator.restartRepeatGuard(time);
}

void CommandRouter::releaseFace(Qt::MouseButton button)
{
    // The copy waits for the release, when the press has already been worked out, and follows the
    // release of whichever key it was.
    if (button == Qt::LeftButton && m_calculator.engineSettings().copyResultToClipboard)
        m_calculator.copyToClipboard();
}

void CommandRouter::pressKeyboardKey(Key key, quint64 time)
{
    emit faceKeyHeld(key);
    // Takes the same path as a left click, so the repeat guard is shared between the mouse and the
    // keyboard.
    pressFace(Qt::LeftButton, key, time);
}

void CommandRouter::releaseKeyboardKey(Key)
{
    releaseFace(Qt::LeftButton);
    emit faceKeyLetGo();
}

void CommandRouter::pressFButton()
{
    // The button is ignored while the extended keys are off or the calculator shows an error.
    if (m_calculator.engineSettings().extendedKeys && !m_calculator.state().errorFlag)
        m_calculator.toggleFMode();
}

void CommandRouter::restoreFromTray()
{
    m_window.restore();
}

void CommandRouter::pressAngleSwitch()
{
    m_calculator.toggleAngleUnit();
    // Read back from the engine after the toggle instead of inverting the stored flag, so the two
    // cannot drift apart.
    m_settings.store().setFlag(Setting::Rad_Gr, m_calculator.state().radians);
}

void CommandRouter::openAboutLink(const QString& link)
{
    m_help.files.openLink(link);
}

void CommandRouter::editSetting(int controlIndex, int value)
{
    // The index selects an entry of kSettingsControls; a negative one, or one equal to the table's
    // size or beyond, is ignored instead of reading outside it.
    if (controlIndex >= 0 && static_cast<std::size_t>(controlIndex) < kSettingsControls.size())
        m_settingsDialog.edit(kSettingsControls[static_cast<std::size_t>(controlIndex)], value);
}

void CommandRouter::applySettingsPreset(SettingsPreset preset)
{
    m_settingsDialog.applyPreset(preset);
}

void CommandRouter::chooseSoundFile(const QString& path)
{
    // encodeName() gives the bytes Qt itself uses for file names, so a name with non-Latin letters
    // still leads to the same file.
    m_settingsDialog.chooseSoundFile(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

void CommandRouter::settingsClosed()
{
    // Edits go to the model one at a time while the dialog is open; the full save happens once, at
    // its closing.
    m_settings.saveAll();
}

} // namespace calc
