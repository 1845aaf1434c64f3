#include "app/SettingsBinder.h"

#include "app/Calculator.h"
#include "app/MessageBoxes.h"
#include "face/CalcWindow.h"
#include "platform/Platform.h"
#include "shell/EdgeSnap.h"
#include "shell/HoverLook.h"
#include "shell/KeySound.h"
#include "shell/NumLockActivation.h"
#include "shell/WindowController.h"
#include "shell/ui/SettingsDialog.h"
#include "util/Text.h"

#include <utility>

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
    s.engine.copyResultToClipboard = store.flag(Setting::BuffObm);
    s.engine.extendedKeys = store.flag(Setting::ShowBtnF);
    s.engine.roundKeyEnabled = store.flag(Setting::CBOkr);
    s.engine.roundingDecimals = store.integer(Setting::EOkr);
    s.engine.roundingRule = store.integer(Setting::TypeOkr);
    s.noKeyboard = store.flag(Setting::NoKeyboard);
    s.onlyDisplay = store.flag(Setting::OnlyDisplay);
    s.fullFaceOnHover = store.flag(Setting::ShowKeybMouse);
    s.opaqueOnHover = store.flag(Setting::NoAlphaMouse);
    s.showLog = store.flag(Setting::ShowLog);
    s.memoryLabel = store.flag(Setting::ShowMem);
    s.activityMark = store.flag(Setting::InAct);
    s.windowButtons = store.flag(Setting::ShowSl);
    s.inactiveSegments = store.flag(Setting::ShowNoActSeg);
    return s;
}

SettingsBinder::SettingsBinder(ProgramFolders folders, SettingsTargets targets)
    : m_to(targets), m_store(*this, std::move(folders))
{}

void SettingsBinder::applyAll()
{
    const face::FaceSettings s = faceSettingsFrom(m_store);
    m_to.calculator.setEngineSettings(s.engine);
    m_to.window.applySettings(s);
    m_to.look.setPointerOptions(s.fullFaceOnHover, s.opaqueOnHover);
    m_to.controller.setTrayOption(m_store.flag(Setting::Tray));
    m_to.controller.setMagnet(m_store.flag(Setting::Magnet));
    m_to.controller.setMinimizeAfterStart(m_store.flag(Setting::Min1));
}

void SettingsBinder::recordLiveValues()
{
    m_store.setWindowPosition({m_to.window.y(), m_to.window.x()});
    const EngineState& engine = m_to.calculator.state();
    m_store.setMemory({engine.signM, engine.regM});
    m_store.setFlag(Setting::Rad_Gr, engine.radians);
}

void SettingsBinder::saveAll()
{
    recordLiveValues();
    m_store.save();
    m_to.calculator.saveLogFile();
}

void SettingsBinder::settingChanged(Setting id)
{
    // Every view compares what it is given with what it shows, so giving all of them the new
    // values runs each change exactly once.
    applyAll();
    switch (id) {
    case Setting::Size1:
    case Setting::Size2:
    case Setting::Size3:
    case Setting::Size4:
        if (const int size = m_store.checkedSize())
            m_to.controller.chooseSize(size);
        else
            m_to.controller.uncheckSize(sizeOf(id));
        break;
    case Setting::AlwaysTop:
        m_to.controller.applyStayOnTop(m_store.flag(Setting::AlwaysTop));
        break;
    case Setting::PositionTop:
    case Setting::PositionLeft:
        placeWindow(id);
        break;
    case Setting::RM: {
        const EngineState& engine = m_to.calculator.state();
        const MemoryValue& memory = m_store.memory();
        if (memory != MemoryValue{engine.signM, engine.regM})
            m_to.calculator.setMemory(memory.sign, memory.reg);
        break;
    }
    case Setting::Rad_Gr:
        m_to.calculator.setRadians(m_store.flag(Setting::Rad_Gr));
        break;
    case Setting::NoKeyboard:
    case Setting::OnlyDisplay:
    case Setting::ShowKeybMouse:
        // The face's form follows these: the face is laid out again.
        m_to.controller.relayout();
        break;
    case Setting::Alpha:
    case Setting::AlphaValue:
    case Setting::NoAlphaMouse:
        m_to.look.setTranslucency(m_store.flag(Setting::Alpha), m_store.integer(Setting::AlphaValue));
        break;
    case Setting::NumLock:
        m_to.numLock.setEnabled(m_store.flag(Setting::NumLock));
        break;
    case Setting::AvtoRun:
        // While it is on, the entry is written with the running program's path; so a stored 1
        // rewrites it at every start.
        if (m_store.flag(Setting::AvtoRun)) {
            // An entry is text: a path that is not (bytes a file system allows) cannot be written
            // into one, and an entry starting some other file would be worse than none.
            const std::string program = m_to.platform.programPath();
            if (text::isValidUtf8(program) && !program.empty())
                m_to.platform.writeAutostart(kAutorunName, program);
            else if (!std::exchange(m_autostartRefusalShown, true))
                m_to.messages.show("Путь к программе содержит байты, которые не являются текстом UTF-8: "
                                   "программа не добавлена в автозагрузку.");
        } else
            m_to.platform.removeAutostart(kAutorunName);
        break;
    case Setting::Sound:
        // Switched on: the audio back end is made ready before the first key. Either way the
        // player's file, when there is one, sounds once.
        if (m_store.flag(Setting::Sound))
            m_to.keySound.prepare();
        m_to.keySound.playOnce();
        break;
    default:
        break;
    }
    if (m_dialog)
        m_dialog->refresh();
}

// Each coordinate moves the window along its own axis, so that the window is never placed with one
// new coordinate and one stale one.
void SettingsBinder::placeWindow(Setting coordinate)
{
    face::CalcWindow& w = m_to.window;
    const WindowPosition stored = m_store.windowPosition();
    // A place wholly off every screen (a changed desktop, an edited file) is replaced in the store
    // by one on the primary screen, whose change places the window.
    const platform::ScreenPoint kept = keptOnAScreen({stored.left, stored.top}, w.width(), w.height(),
                                                     m_to.platform.screens(), m_to.platform.primaryScreen());
    if (kept.x != stored.left || kept.y != stored.top) {
        m_store.setWindowPosition({kept.y, kept.x});
        return;
    }
    const QPoint target = coordinate == Setting::PositionTop ? QPoint(w.x(), stored.top) : QPoint(stored.left, w.y());
    if (target != w.pos())
        w.move(target);
}

bool SettingsBinder::autorunEntryIsThisProgram() const
{
    return m_to.platform.autostartCommand(kAutorunName) == m_to.platform.programPath();
}

void SettingsBinder::openKeySoundAndPlay(const std::filesystem::path& file)
{
    m_to.keySound.open(file);
    m_to.keySound.playOnce();
}

void SettingsBinder::showMessage(const std::string& text)
{
    m_to.messages.show(text);
}

} // namespace calc
