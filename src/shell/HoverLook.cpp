#include "shell/HoverLook.h"

#include "face/CalcWindow.h"
#include "platform/Platform.h"

namespace calc {

HoverLook::HoverLook(face::CalcWindow& window, platform::Platform& platform, QObject* parent)
    : QObject(parent), m_window(window), m_platform(platform)
{
    m_pointerTimer.setInterval(kPointerPollMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, &HoverLook::pollPointer);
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

    const bool wanted = fullFaceOnHover || opaqueOnHover;
    if (wanted && !m_pointerTimer.isActive())
        m_pointerTimer.start();
    else if (!wanted)
        m_pointerTimer.stop();
}

void HoverLook::pollPointer()
{
    if (!m_fullFaceOnHover && !m_opaqueOnHover)
        return;
    if (!m_windowShown)
        return;
    const platform::ScreenPoint c = m_platform.pointerPosition();
    const QRect g = m_window.frameGeometry();
    // The right and bottom edges count as inside, and so does the pixel beyond each.
    const bool inside = c.x >= g.x() && c.x <= g.x() + g.width() && c.y >= g.y() && c.y <= g.y() + g.height();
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
