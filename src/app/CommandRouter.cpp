#include "app/CommandRouter.h"

#include "app/Calculator.h"
#include "shell/SettingsStore.h"
#include "shell/WindowController.h"

#include <QFile>

namespace calc {

CommandRouter::CommandRouter(Calculator& calculator, SettingsStore& store, WindowController& window,
                             SettingsDialogModel& settingsDialog, QObject* parent)
    : QObject(parent), m_calculator(calculator), m_store(store), m_window(window), m_settingsDialog(settingsDialog)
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
    case Command::Settings:
        emit settingsRequested();
        break;
    case Command::MinimizeRestore:
    case Command::Help:
    case Command::ExamplesFile:
    case Command::ManualFile:
    case Command::About:
        // Minimizing and the help windows are not built yet: these menu
        // items do nothing so far.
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
