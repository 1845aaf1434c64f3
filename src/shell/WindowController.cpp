#include "shell/WindowController.h"

#include "face/CalcWindow.h"
#include "face/geometry/FaceGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace calc {

WindowController::WindowController(face::CalcWindow& window, QObject* parent) : QObject(parent), m_window(window)
{
    m_pointerTimer.setInterval(kPointerPollMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, &WindowController::pollPointer);

    connect(&m_window, &face::CalcWindow::dragStarted, this, [this] { m_dragOrigin = m_window.pos(); });
    connect(&m_window, &face::CalcWindow::draggedBy, this,
            [this](const QPoint& offset) { m_window.move(m_dragOrigin + offset); });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &WindowController::applicationStateChanged);
    m_window.installEventFilter(this);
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
    emit sizeChosen(size);
}

void WindowController::uncheckSize(int size)
{
    if (m_size != size)
        return;
    m_size = 0;
    emit checkedSizeChanged(0);
}

void WindowController::stepSize(int direction)
{
    if (const auto target = face::stepSizeTarget(m_size, direction))
        chooseSize(*target);
}

// ---------------------------------------------------------------------------------------------
// Docking

namespace {

int primaryScreenWidth(const std::optional<QRect>& pinned)
{
    if (pinned)
        return pinned->width();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().width();
    return 1280;
}

} // namespace

void WindowController::dockRight()
{
    const int rightEdge = primaryScreenWidth(m_screenOverride) - m_window.width();
    m_window.move(m_window.x() == rightEdge ? 0 : rightEdge, m_window.y());
}

void WindowController::dockLeft()
{
    const int rightEdge = primaryScreenWidth(m_screenOverride) - m_window.width();
    m_window.move(m_window.x() != 0 ? 0 : rightEdge, m_window.y());
}

void WindowController::relayout()
{
    if (m_size != 0)
        layOutAt(m_size);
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
        restore();

    // Switched on the native window in place: QWidget::setWindowFlag would destroy it and
    // create a new, hidden one. The widget's own record follows, for a window not created yet.
    Qt::WindowFlags flags = m_window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    m_window.overrideWindowFlags(flags);
    if (QWindow* native = m_window.windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, on);

    m_stayOnTop = on;
    m_window.showStayOnTop(on);
    emit stayOnTopChanged(on);
}

QString WindowController::minimizeCaption() const
{
    return m_showState == ShowState::Shown ? QStringLiteral("Свернуть") : QStringLiteral("Развернуть");
}

void WindowController::restore()
{
    // A window manager refuses raise() from an application that is not active; activateWindow()
    // is what brings the window forward there.
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
    setShowState(ShowState::Shown);
}

void WindowController::setShowState(ShowState state)
{
    if (m_showState == state)
        return;
    m_showState = state;
    emit showStateChanged(state);
}

// ---------------------------------------------------------------------------------------------
// Place and pointer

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
    m_shownOnce = true;
    m_window.show();
}

void WindowController::setPointerOptions(bool fullFaceOnHover, bool opaqueOnHover)
{
    m_fullFaceOnHover = fullFaceOnHover;
    m_opaqueOnHover = opaqueOnHover;
    if (!fullFaceOnHover)
        m_hoverFullFace = false;

    const bool wanted = fullFaceOnHover || opaqueOnHover;
    if (wanted && !m_pointerTimer.isActive())
        m_pointerTimer.start();
    else if (!wanted)
        m_pointerTimer.stop();
}

void WindowController::pollPointer()
{
    if (!m_fullFaceOnHover && !m_opaqueOnHover)
        return;
    if (m_showState != ShowState::Shown)
        return;
    const QPoint c = QCursor::pos();
    const QRect g = m_window.frameGeometry();
    // The right and bottom edges count as inside.
    const bool inside = c.x() >= g.x() && c.x() <= g.x() + g.width() && c.y() >= g.y() && c.y() <= g.y() + g.height();
    if (m_fullFaceOnHover && inside != m_hoverFullFace) {
        m_hoverFullFace = inside;
        layOutAt(m_size != 0 ? m_size : m_window.currentSize());
    }
    emit pointerPolled(inside);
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
// follows; while the tray icon is shown the state is the tray's business.
void WindowController::windowStateChanged()
{
    if (m_trayIconVisible)
        return;
    if (m_window.windowState() & Qt::WindowMinimized)
        setShowState(ShowState::Minimized);
    else
        setShowState(ShowState::Shown);
}

void WindowController::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        m_appActive = true;
        m_window.showActive(true);
        emit applicationActivated();
    } else if (m_appActive) {
        m_appActive = false;
        m_window.showActive(false);
        emit applicationDeactivated();
    }
}

} // namespace calc
