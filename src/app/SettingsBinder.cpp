#include "app/SettingsBinder.h"

#include "app/Calculator.h"
#include "app/MessageBoxes.h"
#include "face/CalcWindow.h"
#include "platform/Platform.h"
#include "shell/KeySound.h"
#include "shell/WindowController.h"
#include "shell/ui/SettingsDialog.h"

namespace calc {

namespace {

// The autorun entry's name.
constexpr const char* kAutorunName = "Calc_TR48";

} // namespace

face::FaceSettings faceSettingsFrom(const SettingsStore& store)
{
    face::FaceSettings s;
    s.engine.blink = store.flag(Setting::Blink);
    s.engine.keyDown = store.flag(Setting::KeyDown);
    s.engine.sound = store.flag(Setting::Sound);
    s.engine.buffObm = store.flag(Setting::BuffObm);
    s.engine.showBtnF = store.flag(Setting::ShowBtnF);
    s.engine.cbOkr = store.flag(Setting::CBOkr);
    s.engine.eOkr = store.integer(Setting::EOkr);
    s.engine.typeOkr = store.integer(Setting::TypeOkr);
    s.noKeyboard = store.flag(Setting::NoKeyboard);
    s.onlyDisplay = store.flag(Setting::OnlyDisplay);
    s.showKeybMouse = store.flag(Setting::ShowKeybMouse);
    s.noAlphaMouse = store.flag(Setting::NoAlphaMouse);
    s.showLog = store.flag(Setting::ShowLog);
    s.showMem = store.flag(Setting::ShowMem);
    s.inAct = store.flag(Setting::InAct);
    s.showSl = store.flag(Setting::ShowSl);
    s.showNoActSeg = store.flag(Setting::ShowNoActSeg);
    return s;
}

SettingsBinder::SettingsBinder(std::filesystem::path programDir, Calculator& calculator, face::CalcWindow& window,
                               WindowController& controller, MessageBoxes& messages, platform::Platform& platform,
                               KeySound& keySound)
    : m_calculator(calculator), m_window(window), m_controller(controller), m_messages(messages), m_platform(platform),
      m_keySound(keySound), m_store(*this, std::move(programDir))
{}

void SettingsBinder::applyAll()
{
    const face::FaceSettings s = faceSettingsFrom(m_store);
    m_calculator.setEngineSettings(s.engine);
    m_window.applySettings(s);
    m_controller.setPointerOptions(s.showKeybMouse, s.noAlphaMouse);
    m_controller.setTrayOption(m_store.flag(Setting::Tray));
    m_controller.setMagnet(m_store.flag(Setting::Magnet));
    m_controller.setMinimizeAfterStart(m_store.flag(Setting::Min1));
}

void SettingsBinder::settingChanged(Setting id)
{
    // Every view compares what it is given with what it shows, so giving all of them the new
    // values runs each change action exactly once.
    applyAll();
    switch (id) {
    case Setting::NoKeyboard:
    case Setting::OnlyDisplay:
    case Setting::ShowKeybMouse:
        // The face's form follows these: the face is laid out again.
        m_controller.relayout();
        break;
    case Setting::Alpha:
    case Setting::AlphaValue:
    case Setting::NoAlphaMouse:
        m_controller.setTranslucency(m_store.flag(Setting::Alpha), m_store.integer(Setting::AlphaValue));
        break;
    case Setting::NumLock:
        // Switched on, the store has pressed NumLock and started the watch; off, it stops.
        if (!m_store.flag(Setting::NumLock))
            m_controller.stopNumLockWatch();
        break;
    case Setting::AvtoRun:
        // While it is on, the entry is written with the running program's path; so a stored 1
        // rewrites it at every start.
        if (m_store.flag(Setting::AvtoRun))
            m_platform.writeAutostart(kAutorunName, m_platform.programPath());
        else
            m_platform.removeAutostart(kAutorunName);
        break;
    case Setting::Sound:
        // Switched on: the audio back end is loaded now rather than at the first key. Either way
        // the player's file, when there is one, sounds once.
        if (m_store.flag(Setting::Sound))
            m_keySound.prepare();
        m_keySound.playOnce();
        break;
    default:
        break;
    }
    if (m_dialog)
        m_dialog->refresh();
}

void SettingsBinder::openKeySound(const std::filesystem::path& file)
{
    m_keySound.open(file);
}

bool SettingsBinder::autorunEntryIsThisProgram() const
{
    return m_platform.autostartCommand(kAutorunName) == m_platform.programPath();
}

void SettingsBinder::openKeySoundAndPlay(const std::filesystem::path& file)
{
    m_keySound.open(file);
    m_keySound.playOnce();
}

void SettingsBinder::loadLogFile()
{
    m_calculator.loadLogFile();
}

void SettingsBinder::saveLogFile()
{
    m_calculator.saveLogFile();
}

int SettingsBinder::checkedSize() const
{
    return m_controller.checkedSize();
}

void SettingsBinder::chooseSize(int size)
{
    m_controller.chooseSize(size);
}

void SettingsBinder::uncheckSize(int size)
{
    m_controller.uncheckSize(size);
}

bool SettingsBinder::stayOnTop() const
{
    return m_controller.stayOnTop();
}

void SettingsBinder::applyStayOnTop(bool on)
{
    m_controller.applyStayOnTop(on);
}

WindowPosition SettingsBinder::windowPosition() const
{
    return {m_window.y(), m_window.x()};
}

void SettingsBinder::setWindowPosition(WindowPosition position)
{
    m_window.move(position.left, position.top);
}

MemoryValue SettingsBinder::memory() const
{
    return {m_calculator.state().signM, m_calculator.state().regM};
}

bool SettingsBinder::setMemory(const MemoryValue& memory)
{
    return m_calculator.setMemory(memory.sign, memory.reg);
}

bool SettingsBinder::radians() const
{
    return m_calculator.state().radians;
}

void SettingsBinder::setRadians(bool radians)
{
    m_calculator.setRadians(radians);
}

bool SettingsBinder::numLockOn() const
{
    return m_platform.numLockOn();
}

void SettingsBinder::pressNumLock()
{
    m_platform.pressNumLock();
}

void SettingsBinder::startNumLockWatch()
{
    m_controller.startNumLockWatch();
}

void SettingsBinder::showMessage(const std::string& text)
{
    m_messages.show(text);
}

} // namespace calc
