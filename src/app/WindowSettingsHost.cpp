/*
 * Carries option values from the settings store to the calculator window and passes the store's
 * requests on to the window and its engine. syncFace() is the hinge: it builds a complete
 * FaceSettings from the store, compares it with what the window holds and applies it only when
 * something differs. relayoutCurrentSize(), repaintMainWindow() and redrawIndicator() call it
 * first and then do their own work only if applying the values has not already done it. attach()
 * has to run before values can flow, and the window, message boxes and store must outlive this
 * object, which keeps only references and a pointer.
 */
#include "app/WindowSettingsHost.h"

#include "app/MessageBoxes.h"
#include "face/CalcWindow.h"
#include "face/FaceControls.h"
#include "shell/SettingsStore.h"

#include <QAction>

namespace calc {

// syncFace() compares and applies this struct as a whole, so an option not copied here would keep
// its default and a change of it in the store would not reach the face.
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

WindowSettingsHost::WindowSettingsHost(face::CalcWindow& window, MessageBoxes& messages)
    : m_window(window), m_messages(messages)
{}

void WindowSettingsHost::attach(SettingsStore& store)
{
    m_store = &store;
    syncFace();
}

bool WindowSettingsHost::syncFace()
{
    // Before attach() there is nothing to copy; false makes repaintMainWindow() do its own
    // repaint.
    if (!m_store)
        return false;
    const face::FaceSettings s = faceSettingsFrom(*m_store);
    if (s == m_window.settings())
        return false;
    m_window.applySettings(s);
    return true;
}

void WindowSettingsHost::loadLogFile()
{
    m_window.LoadLogFile();
}

void WindowSettingsHost::saveLogFile()
{
    m_window.SaveLogFile();
}

bool WindowSettingsHost::sizeChecked(int size) const
{
    return m_window.actionSize(size)->isChecked();
}

void WindowSettingsHost::setSizeChecked(int size, bool checked)
{
    // QAction::setChecked() emits toggled() but not triggered(); applying the size is a separate
    // call, actionSizeExecute().
    m_window.actionSize(size)->setChecked(checked);
}

void WindowSettingsHost::actionSizeExecute(int size)
{
    m_window.ActionSizeExecute(size);
}

void WindowSettingsHost::relayoutCurrentSize()
{
    // The store asks for this after a change of "NoKeyboard", "OnlyDisplay" or "ShowKeybMouse";
    // giving the window the new value already lays it out again, and once is enough.
    const face::FaceSettings before = m_window.settings();
    // `before` is a value copy, so it still holds the old options once this call has changed the
    // window's.
    syncFace();
    const face::FaceSettings& after = m_window.settings();
    const bool laidOut = before.noKeyboard != after.noKeyboard || before.onlyDisplay != after.onlyDisplay ||
                         before.showKeybMouse != after.showKeybMouse;
    // With a current size of 0 nothing is executed.
    if (!laidOut && m_window.currentSize() != 0)
        m_window.ActionSizeExecute(m_window.currentSize());
}

bool WindowSettingsHost::topChecked() const
{
    return m_window.actionTop()->isChecked();
}

void WindowSettingsHost::setTopChecked(bool checked)
{
    m_window.actionTop()->setChecked(checked);
}

void WindowSettingsHost::actionTopExecute()
{
    m_window.ActionTopExecute();
}

WindowPosition WindowSettingsHost::windowPosition() const
{
    // The vertical coordinate goes first here, while move() in setWindowPosition() takes the
    // horizontal one first.
    return {m_window.y(), m_window.x()};
}

void WindowSettingsHost::setWindowPosition(WindowPosition position)
{
    m_window.move(position.left, position.top);
}

void WindowSettingsHost::repaintMainWindow()
{
    // A window given a changed value has repainted itself.
    if (!syncFace()) {
        m_window.FormPaint();
        m_window.update();
    }
}

MemoryValue WindowSettingsHost::memory() const
{
    return {m_window.engine().SignM, m_window.engine().RegM};
}

void WindowSettingsHost::setMemory(const MemoryValue& memory)
{
    m_window.engine().SignM = memory.sign;
    m_window.engine().RegM = memory.reg;
}

bool WindowSettingsHost::radians() const
{
    return m_window.engine().Radians;
}

void WindowSettingsHost::setRadians(bool radians)
{
    m_window.engine().Radians = radians;
    // The switch and the strip mark show the unit.
    m_window.FormPaint();
    m_window.update();
}

void WindowSettingsHost::redrawIndicator()
{
    // A changed "ShowNoActSeg" given to the window redraws the indicator there.
    const bool before = m_window.settings().showNoActSeg;
    syncFace();
    if (m_window.settings().showNoActSeg == before)
        m_window.engine().ShowNumber(m_window.engine().RegX);
}

void WindowSettingsHost::refreshMemoryLabel()
{
    // fromStdString() decodes UTF-8, so the engine has to deliver its caption in that encoding.
    m_window.memoryLabel()->setFaceText(QString::fromStdString(m_window.engine().MemoryCaption()));
}

void WindowSettingsHost::showMessage(const std::string& text)
{
    m_messages.show(text);
}

void WindowSettingsHost::settingChanged(Setting)
{
    // Which setting changed does not matter, because the full set is compared.
    syncFace();
}

} // namespace calc
