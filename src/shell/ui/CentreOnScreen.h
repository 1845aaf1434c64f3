#pragma once

#include "face/geometry/FaceGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace calc {

// Moves a window so that it stands in the middle of the primary screen.
inline void centreOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const face::Point centre = face::centredPosition(area.width(), area.height(), window.width(), window.height());
    window.move(area.x() + centre.x, area.y() + centre.y);
}

} // namespace calc
