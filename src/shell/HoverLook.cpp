#include "shell/HoverLook.h"

#include "face/CalcWindow.h"
#include "platform/Platform.h"

#include <QEvent>

namespace calc {

HoverLook::HoverLook(face::CalcWindow& window, platform::Platform& platform, QObject* parent)
    : QObject(parent), m_window(window), m_platform(platform)
{
    m_pointerTimer.setInterval(kPointerPollMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, &HoverLook::pollPointer);
    m_window.installEventFilter(this);
}

bool HoverLook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || !followsPointer())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        lookAtPointer(true);
        break;
    // The pointer going over a control of the window brings no leave event to the window itself. A
    // leave event comes when the pointer goes off the window's shape, which can be inside its
    // rectangle: the pointer's own position decides.
    case QEvent::Leave:
    case QEvent::Show:
        lookAtPointer(false);
        break;
    default:
        break;
    }
    return false;
}

void HoverLook::setTranslucency(bool on, int level)
{
    m_translucent = on;
    m_level = level;
    applyLook(on && !m_hoverOpaque);
}

// Translucent, the shape is off: the face's white margin shows translucent with the rest.
void HoverLook::applyLook(bool translucent)
{
    const int opacity = translucent ? opacityOf(m_level) : 255;
    if (translucent == m_lookTranslucent && opacity == m_lookOpacity)
        return;
    m_lookTranslucent = translucent;
    m_lookOpacity = opacity;
    m_window.setShapeMaskEnabled(!translucent);
    m_platform.setOpacity(m_window.winId(), opacity);
    m_window.update();
}

void HoverLook::setPointerOptions(bool fullFaceOnHover, bool opaqueOnHover)
{
    m_fullFaceOnHover = fullFaceOnHover;
    const bool opaqueDropped = m_opaqueOnHover && !opaqueOnHover;
    m_opaqueOnHover = opaqueOnHover;
    if (!fullFaceOnHover && m_hoverFullFace)
        setHoverFullFace(false);
    if (opaqueDropped) {
        m_hoverOpaque = false;
        applyLook(m_translucent);
    }

    if (followsPointer())
        pollPointer();
    else
        m_pointerTimer.stop();
}

void HoverLook::pollPointer()
{
    lookAtPointer(false);
}

void HoverLook::lookAtPointer(bool overShape)
{
    if (!followsPointer() || !m_windowShown) {
        m_pointerTimer.stop();
        return;
    }
    const platform::ScreenPoint c = m_platform.pointerPosition();
    const QRect g = m_window.frameGeometry();
    // The right and bottom edges count as inside, and so does the pixel beyond each.
    const bool inside = c.x >= g.x() && c.x <= g.x() + g.width() && c.y >= g.y() && c.y <= g.y() + g.height();
    // Over the rectangle, perhaps off the window's shape where no event will tell when the pointer
    // goes away: look again until it has, or until an enter event says it is over the window.
    if (inside && !overShape)
        m_pointerTimer.start();
    else
        m_pointerTimer.stop();
    pointerIsInside(inside);
}

void HoverLook::pointerIsInside(bool inside)
{
    if (m_fullFaceOnHover && inside != m_hoverFullFace)
        setHoverFullFace(inside);
    if (m_opaqueOnHover && m_translucent && inside != m_hoverOpaque) {
        m_hoverOpaque = inside;
        applyLook(!inside);
    }
    emit pointerPolled(inside);
}

void HoverLook::setHoverFullFace(bool full)
{
    m_hoverFullFace = full;
    emit fullFaceChanged(full);
}

} // namespace calc
