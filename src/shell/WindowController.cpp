#include "shell/WindowController.h"

#include "face/CalcWindow.h"
#include "face/geometry/FaceGeometry.h"
#include "platform/Platform.h"
#include "shell/EdgeSnap.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace calc {

WindowController::WindowController(face::CalcWindow& window, platform::Platform& platform, QObject* parent)
    : QObject(parent), m_window(window), m_platform(platform)
{
    m_minimizeAfterStartTimer.setSingleShot(true);
    m_minimizeAfterStartTimer.setInterval(kMinimizeAfterStartMs);
    connect(&m_minimizeAfterStartTimer, &QTimer::timeout, this, [this] {
        if (m_minimizeAfterStart)
            minimizeOrRestore();
    });

    m_trayWatch.setInterval(kTrayWatchMs);
    connect(&m_trayWatch, &QTimer::timeout, this, &WindowController::checkTrayStillThere);

    connect(&m_window, &face::CalcWindow::dragStarted, this, [this] { m_dragOrigin = m_window.pos(); });
    connect(&m_window, &face::CalcWindow::draggedBy, this, &WindowController::moveDragged);
    m_window.installEventFilter(this);
}

WindowController::~WindowController()
{
    if (m_showState == ShowState::InTray)
        m_platform.stopTrayWatch();
}

// ---------------------------------------------------------------------------------------------
// Size

QRect WindowController::screenGeometry() const
{
    if (m_screenOverride)
        return *m_screenOverride;
    if (QScreen* s = m_window.screen())
        return s->geometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1280, 1024);
}

void WindowController::chooseSize(int size)
{
    if (size < face::kSmallestSize || size > face::kLargestSize)
        return;
    m_size = size;
    emit checkedSizeChanged(size);
    layOutAt(size);
}

void WindowController::uncheckSize(int size)
{
    if (m_size != size)
        return;
    m_size = 0;
    emit checkedSizeChanged(0);
}

// ---------------------------------------------------------------------------------------------
// Docking

void WindowController::relayout()
{
    if (m_size != 0)
        layOutAt(m_size);
}

void WindowController::showFullFaceOnHover(bool full)
{
    m_hoverFullFace = full;
    layOutAt(m_size != 0 ? m_size : m_window.currentSize());
}

// A window docked to the right edge of the screen stays docked; the size as high as the screen
// goes to its top.
void WindowController::layOutAt(int size)
{
    const QRect screen = screenGeometry();
    const face::FaceLayout layout = face::computeLayout(size, screen.height());
    const int left = face::dockedLeft(screen.x() + screen.width(), m_window.x(), m_window.width(), layout.width);
    const int top = layout.moveTopToZero ? screen.y() : m_window.y();
    m_window.layOut(size, screen, m_hoverFullFace);
    m_window.move(left, top);
    centreBeforeFirstShow();
    emit laidOut();
}

// ---------------------------------------------------------------------------------------------
// Stay on top and show state

void WindowController::applyStayOnTop(bool on)
{
    if (m_showState != ShowState::Shown)
        minimizeOrRestore();

    // The widget's own record follows, for a window not created yet; a created one is switched
    // in place.
    Qt::WindowFlags flags = m_window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    m_window.overrideWindowFlags(flags);
    if (m_window.windowHandle())
        m_platform.setStayOnTop(windowId(), on);

    m_stayOnTop = on;
    m_window.showStayOnTop(on);
    emit stayOnTopChanged(on);
}

QString WindowController::minimizeCaption() const
{
    return m_showState == ShowState::Shown ? QStringLiteral("Свернуть") : QStringLiteral("Развернуть");
}

quintptr WindowController::windowId() const
{
    return m_window.winId();
}

void WindowController::minimizeOrRestore()
{
    if (m_showState == ShowState::Shown && !(m_window.windowState() & Qt::WindowMinimized)) {
        minimizeWindow();
    } else {
        setTrayIconVisible(trayUsable());
        restore();
    }
}

bool WindowController::trayUsable() const
{
    return m_trayOption && m_platform.systemTrayAvailable();
}

void WindowController::minimizeWindow()
{
    // Without a tray on the desktop the icon would be nowhere to click: the taskbar keeps the way
    // back, as with "Tray" off.
    const bool intoTray = trayUsable();
    setTrayIconVisible(intoTray);
    // Into the tray the window leaves the taskbar: the icon is its one way back.
    if (intoTray)
        setTaskbarEntryShown(false);
    m_platform.minimize(windowId());
    setShowState(intoTray ? ShowState::InTray : ShowState::Minimized);
}

void WindowController::checkTrayStillThere()
{
    if (m_showState != ShowState::InTray || m_platform.systemTrayAvailable())
        return;
    leaveVanishedTray();
}

void WindowController::leaveVanishedTray()
{
    if (m_showState != ShowState::InTray)
        return;
    setTaskbarEntryShown(true);
    setTrayIconVisible(false);
    setShowState(ShowState::Minimized);
}

// Only asked for here: the show state follows once the window is on the screen, which may be at
// once or when the window manager has done it (or never, should it refuse).
void WindowController::restore()
{
    setTaskbarEntryShown(true);
    bringToFront();
    windowStateChanged();
}

// On the workspace the user is on, before it is shown: a window brought back on another one would
// be shown out of sight.
void WindowController::bringToFront()
{
    m_platform.moveToCurrentDesktop(windowId());
    m_window.showNormal();
    watchNativeWindow();
    m_platform.bringToFront(windowId());
}

// The native window hears what the window system did (mapped, unmapped, the window manager's
// state); the widget hears what was asked of it as well.
void WindowController::watchNativeWindow()
{
    if (QWindow* handle = m_window.windowHandle())
        handle->installEventFilter(this);
}

bool WindowController::onScreen() const
{
    const QWindow* handle = m_window.windowHandle();
    return m_window.isVisible() && handle && handle->isExposed() && !(handle->windowStates() & Qt::WindowMinimized);
}

void WindowController::setTrayIconVisible(bool visible)
{
    if (m_trayIconVisible == visible)
        return;
    m_trayIconVisible = visible;
    emit trayIconVisibilityChanged(visible);
}

void WindowController::setTaskbarEntryShown(bool shown)
{
    if (m_taskbarEntryHidden == !shown)
        return;
    m_taskbarEntryHidden = !shown;
    m_platform.setTaskbarEntryShown(windowId(), shown);
}

void WindowController::setShowState(ShowState state)
{
    if (m_showState == state)
        return;
    m_showState = state;
    if (state == ShowState::InTray) {
        // Told from within the watch, which leaving the tray ends: left a moment later.
        const bool told = m_platform.startTrayWatch([this] {
            QMetaObject::invokeMethod(
                this, [this] { leaveVanishedTray(); }, Qt::QueuedConnection);
        });
        if (!told)
            m_trayWatch.start();
    } else {
        m_trayWatch.stop();
        m_platform.stopTrayWatch();
    }
    emit showStateChanged(state);
}

// ---------------------------------------------------------------------------------------------
// Place and pointer

void WindowController::dockRight()
{
    const int rightmost = m_platform.primaryScreen().width - m_window.width();
    m_window.move(m_window.x() == rightmost ? 0 : rightmost, m_window.y());
}

void WindowController::dockLeft()
{
    const int rightmost = m_platform.primaryScreen().width - m_window.width();
    m_window.move(m_window.x() != 0 ? 0 : rightmost, m_window.y());
}

void WindowController::moveDragged(const QPoint& offset)
{
    QPoint target = m_dragOrigin + offset;
    if (m_magnet) {
        // The work area of the monitor the window's centre is on.
        const QPoint centre = target + QPoint(m_window.width() / 2, m_window.height() / 2);
        const platform::ScreenRect area = m_platform.workArea({centre.x(), centre.y()});
        const platform::ScreenPoint snapped =
            snapToEdges({target.x(), target.y()}, m_window.width(), m_window.height(), area);
        target = QPoint(snapped.x, snapped.y);
    }
    m_window.move(target);
}

void WindowController::centreBeforeFirstShow()
{
    if (m_shownOnce || !m_centreRule || !m_centreRule())
        return;
    const QRect screen = screenGeometry();
    const face::Point centre =
        face::centredPosition(screen.width(), screen.height(), m_window.width(), m_window.height());
    m_window.move(screen.x() + centre.x, screen.y() + centre.y);
}

void WindowController::showFirstTime()
{
    centreBeforeFirstShow();
    const bool first = !m_shownOnce;
    m_shownOnce = true;
    m_window.show();
    watchNativeWindow();
    if (first && m_minimizeAfterStart)
        m_minimizeAfterStartTimer.start();
}

bool WindowController::isActiveNow() const
{
    return m_platform.isActiveWindow(windowId()).value_or(m_window.isActiveWindow());
}

void WindowController::answerActivationKey()
{
    if (!isActiveNow() && m_showState == ShowState::Shown)
        bringToFront();
    else
        minimizeOrRestore();
}

// ---------------------------------------------------------------------------------------------
// Activation

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::ActivationChange && m_window.isActiveWindow())
            windowActivated();
        else if (event->type() == QEvent::WindowStateChange)
            windowStateChanged();
    } else if (watched == m_window.windowHandle() &&
               (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange)) {
        windowStateChanged();
    }
    return QObject::eventFilter(watched, event);
}

void WindowController::windowActivated()
{
    if (m_firstActivationDone)
        return;
    m_firstActivationDone = true;
    emit firstActivation();
    setShowState(ShowState::Shown);
}

// Whoever minimized or restored the window (the window manager, the taskbar), the show state
// follows; while the tray icon is shown in a tray that is there, such a minimize goes into the tray.
// A restore counts once the window is on the screen, not when it was asked for.
void WindowController::windowStateChanged()
{
    const bool minimized = m_window.windowState() & Qt::WindowMinimized;
    if (minimized && m_showState == ShowState::Shown) {
        const bool intoTray = m_trayIconVisible && m_platform.systemTrayAvailable();
        if (intoTray)
            setTaskbarEntryShown(false);
        setShowState(intoTray ? ShowState::InTray : ShowState::Minimized);
    } else if (!minimized && m_showState != ShowState::Shown && onScreen()) {
        setTaskbarEntryShown(true);
        setShowState(ShowState::Shown);
    }
}

} // namespace calc
