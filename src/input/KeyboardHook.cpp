#include "input/KeyboardHook.h"

#include "face/CalcWindow.h"
#include "log/ui/LogPanel.h"
#include "platform/Platform.h"
#include "shell/SettingsStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace calc::input {

KeyboardHook::KeyboardHook(face::CalcWindow& window, const SettingsStore& store, platform::Platform& platform,
                           QObject* parent)
    : QObject(parent), m_window(window), m_store(store), m_platform(platform)
{}

KeyboardHook::~KeyboardHook()
{
    if (m_installed && qApp)
        qApp->removeEventFilter(this);
}

void KeyboardHook::install()
{
    if (m_installed || !qApp)
        return;
    qApp->installEventFilter(this);
    m_installed = true;
    // A held key then repeats as key-downs only; without it the repeat's key-ups are recognised
    // by Qt's auto-repeat mark and skipped.
    m_platform.useDetectableAutoRepeat();
}

void KeyboardHook::setOtherWindows(OtherWindows* windows)
{
    m_others = windows ? windows : &m_noOtherWindows;
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        handleKey(watched, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::Wheel:
        handleWheel(static_cast<QWheelEvent*>(event));
        break;
    default:
        break;
    }
    return false; // every event goes on to its window
}

// Qt hands one event to the filter several times: for the native window, then for the focus
// widget, and again for each parent the event propagates to. Only widget deliveries count, and
// only the first delivery of the same event.
bool KeyboardHook::firstDelivery(QObject* watched, const Delivery& delivery)
{
    if (!watched->isWidgetType())
        return false;
    if (delivery == m_last)
        return false;
    m_last = delivery;
    return true;
}

void KeyboardHook::handleKey(QObject* watched, QKeyEvent* event)
{
    if (!firstDelivery(watched, {event->type(), event->timestamp(), event->nativeScanCode(),
                                 event->key() ^ (event->isAutoRepeat() ? 0x40000000 : 0)}))
        return;
    // Without detectable auto-repeat a held key repeats as key-up + key-down pairs marked as
    // repeats: the key-up is no letting go.
    if (event->type() == QEvent::KeyRelease && event->isAutoRepeat())
        return;
    const auto key = m_platform.virtualKey(event->nativeScanCode(), event->nativeVirtualKey());
    if (!key)
        return;
    // An open pop-up menu takes the keys for itself (its items' shortcuts among them, so that
    // Ctrl+C acts once); key-ups still let held keys go.
    if (event->type() == QEvent::KeyPress && QApplication::activePopupWidget()) {
        m_map.keyDownTakenElsewhere(*key);
        return;
    }
    const WindowContext windows = windowContext(watched, event);
    const bool numLockWasKey = m_map.numLockAsKey();
    perform(event->type() == QEvent::KeyPress ? m_map.keyDown(*key, windows) : m_map.keyUp(*key, windows),
            event->timestamp());
    if (!numLockWasKey && m_map.numLockAsKey())
        emit numLockUsedAsKey();
}

void KeyboardHook::handleWheel(QWheelEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (!firstDelivery(&m_window, {event->type(), event->timestamp(), static_cast<std::uint32_t>(global.x()),
                                   global.y() ^ (event->angleDelta().y() << 16)}))
        return;
    if (QApplication::activeWindow() != &m_window || event->angleDelta().y() == 0)
        return;
    WheelContext where;
    const LogPanel* panel = m_window.logPanel();
    where.logShown = panel && panel->isVisible();
    if (panel) {
        // Edges included on all four sides.
        const QRect onScreen(panel->mapToGlobal(QPoint(0, 0)), panel->size() + QSize(1, 1));
        where.pointerOverLog = onScreen.contains(global);
    }
    where.reSize = m_store.flag(Setting::ReSize);
    perform(m_map.wheel(event->angleDelta().y(), where), event->timestamp());
}

WindowContext KeyboardHook::windowContext(QObject* watched, const QKeyEvent* event) const
{
    WindowContext w;
    const auto* widget = static_cast<const QWidget*>(watched);
    w.calculatorFocused = widget->window() == &m_window;
    w.altHeld = event->modifiers().testFlag(Qt::AltModifier);
    w.settingsShown = m_others->settingsShown();
    w.helpShown = m_others->helpShown();
    w.helpFocused = m_others->helpFocused();
    w.aboutShown = m_others->aboutShown();
    w.settingsChildOpen = m_others->settingsChildOpen();
    return w;
}

void KeyboardHook::perform(const KeyActions& actions, quint64 time)
{
    for (const KeyAction& a : actions) {
        switch (a.kind) {
        case KeyAction::Kind::Run:
            emit commandRequested(a.command);
            break;
        case KeyAction::Kind::PressKey:
            emit faceKeyPressed(a.key, time);
            break;
        case KeyAction::Kind::ReleaseKey:
            emit faceKeyReleased(a.key);
            break;
        }
    }
}

} // namespace calc::input
