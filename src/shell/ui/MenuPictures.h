#pragma once

#include <QImage>

namespace calc {

// The nine small pictures of the pop-up menu, by their place in its picture list (the tray icon
// shows Tray). Drawn in code in the style of the face's small pictures, transparent around.
enum class MenuPicture
{
    Exit,
    Settings,
    Tray,
    StayOnTopOff,
    StayOnTopOn,
    Minimize,
    Restore,
    Copy,
    Paste,
};

inline constexpr int kMenuPictureCount = static_cast<int>(MenuPicture::Paste) + 1;

QImage menuPicture(MenuPicture picture, int side = 16);

} // namespace calc
