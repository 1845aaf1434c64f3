#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

// The small pictures laid over the face, drawn in code at the size they are shown (so they stay
// crisp when the layout scales them) and at the screen's device pixel ratio: a size below is in
// window pixels, the picture has ratio pixels to each and carries the ratio. All are
// Format_ARGB32_Premultiplied with a transparent background. They are drawn by the program and by
// the build-time tool alike (calc_face_render); the icon comes from the pictures made at build
// time (calc_face_art).
namespace calc::face::art {

// The F button (23 x 23 at its natural size): raised with a grey F, or pressed with a blue F.
QImage fButton(bool pressed, int side = 23, qreal ratio = 1.0);

// The radians/degrees switch (52 x 14): "гр", a slider, "рад". With radians the knob is at "рад"
// and "рад" is blue; otherwise the knob is at "гр" and "гр" is blue. Its letters are text: the
// overlay uses the pictures of it made at build time where there are some (prerendered::Picture::
// AngleSwitch), so that the fonts are not loaded for it.
QImage angleSwitch(bool radians, QSize size = QSize(52, 14), qreal ratio = 1.0);
// The switch's size in a rectangle of the face: its proportions kept, from the top left.
QSize angleSwitchSize(QSize rectangle);

// The activity mark (7 x 7, 14 x 14 in size 4): a round dot, green RGB(0,128,0) while the program
// is active, red RGB(186,0,0) otherwise.
QImage activityMark(bool inactive, int side = 7, qreal ratio = 1.0);

// The stay-on-top button's glyphs (16 x 16): a loose pin, or the pin pushed in when on top.
QImage stayOnTopGlyph(bool onTop, qreal ratio = 1.0);

// The minimize button's glyphs (16 x 16): a bar, or two windows.
QImage minimizeGlyph(bool twoWindows, qreal ratio = 1.0);

// The program's icon (window and tray), from our artwork.
QIcon appIcon();

} // namespace calc::face::art
