#include "app/CommandRouter.h"

#include "app/Calculator.h"
#include "app/HelpFiles.h"
#include "log/LogViewModel.h"
#include "shell/SettingsStore.h"
#include "shell/WindowController.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpWindow.h"

#include <QFile>

namespace calc {

CommandRouter::CommandRouter(Calculator& calculator, SettingsStore& store, WindowController& window,
                             LogViewModel& logView, HelpTargets help, SettingsDialogModel& settingsDialog,
                             QObject* parent)
    : QObject(parent), m_calculator(calculator), m_store(store), m_window(window), m_logView(logView), m_help(help),
      m_settingsDialog(settingsDialog)
{}

void CommandRouter::execute(Command command)
{
    switch (command) {
    case Command::StayOnTop:
        m_store.setFlag(Setting::AlwaysTop, !m_window.stayOnTop());
        break;
    case Command::Size1:
    case Command::Size2:
    case Command::Size3:
    case Command::Size4:
        m_window.chooseSize(static_cast<int>(command) - static_cast<int>(Command::Size1) + 1);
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
        m_store.setFlag(Setting::NoKeyboard, !m_store.flag(Setting::NoKeyboard));
        break;
    case Command::ToggleOnlyDisplay:
        m_store.setFlag(Setting::OnlyDisplay, !m_store.flag(Setting::OnlyDisplay));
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
        m_window.stepSize(1);
        break;
    case Command::SizeDown:
        m_window.stepSize(-1);
        break;
    case Command::DockLeft:
        m_window.dockLeft();
        break;
    case Command::DockRight:
        m_window.dockRight();
        break;
    case Command::LogLineUp:
        m_logView.scrollLineUp();
        break;
    case Command::LogLineDown:
        m_logView.scrollLineDown();
        break;
    case Command::LogPageUp:
        m_logView.scrollPageUp();
        break;
    case Command::LogPageDown:
        m_logView.scrollPageDown();
        break;
    case Command::LogHome:
        m_logView.scrollHome();
        break;
    case Command::LogEnd:
        m_logView.scrollEnd();
        break;
    case Command::LogScrollLock:
        m_logView.toggleScrollLock();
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
    }
}

void CommandRouter::pressFace(Qt::MouseButton button, std::optional<Key> key)
{
    if (button == Qt::LeftButton && key)
        m_calculator.pressKey(*key);
    m_calculator.restartRepeatGuard();
}

void CommandRouter::releaseFace(Qt::MouseButton button)
{
    if (button == Qt::LeftButton && m_calculator.engineSettings().buffObm)
        m_calculator.copyToClipboard();
}

void CommandRouter::pressFButton()
{
    if (m_calculator.engineSettings().showBtnF && !m_calculator.state().errorFlag)
        m_calculator.toggleFMode();
}

void CommandRouter::restoreFromTray()
{
    m_window.restore();
}

void CommandRouter::pressAngleSwitch()
{
    m_calculator.toggleAngleUnit();
}

void CommandRouter::editSetting(int controlIndex, int value)
{
    if (controlIndex >= 0 && static_cast<std::size_t>(controlIndex) < kSettingsControls.size())
        m_settingsDialog.edit(kSettingsControls[static_cast<std::size_t>(controlIndex)], value);
}

void CommandRouter::applySettingsPreset(SettingsPreset preset)
{
    m_settingsDialog.applyPreset(preset);
}

void CommandRouter::chooseSoundFile(const QString& path)
{
    m_settingsDialog.chooseSoundFile(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

void CommandRouter::settingsClosed()
{
    m_store.save();
}

} // namespace calc
