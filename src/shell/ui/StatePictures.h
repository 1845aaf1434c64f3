#pragma once

#include <QImage>

namespace calc {

// The small two-frame pictures beside three options of the settings window: frame 1 while the
// option is on, frame 0 while it is off. Drawn here, at 32 x 32 pixels.
enum class StatePicture
{
    StayOnTop,  // a window over another one
    Tray,       // a window that goes into the tray rather than the taskbar
    SingleCopy, // one copy of the program rather than several
};

QImage statePicture(StatePicture picture, bool on);

} // namespace calc
