#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>

// The digit strips the indicator is cut from, and where each glyph lies in a strip and on the
// indicator. Three strips: 1 (190 x 19, face size 1), 2 (280 x 28, size 2) and 3 (400 x 40,
// sizes 3 and 4). All glyphs are drawn from one seven-segment geometry of ours, scaled per strip.
//
// Pictures here are Format_ARGB32_Premultiplied. A fully transparent pixel is the see-through
// "white" of the indicator; lit segments are black (their antialiased edges partly transparent
// black), inactive segments RGB(145,161,131). onWhite() gives the flat black-on-white view.
namespace calc::face {

enum class StatusMark
{
    Minus,
    Memory, // "П"
    Error,  // "E"
};

struct DigitStrips
{
    static constexpr int kStripCount = 3;

    // Strip number 1..3; other numbers are taken as the nearest valid one.
    static QSize stripSize(int strip);
    // The distance from one digit (and one digit place) to the next: 14, 21, 28.
    static int pitch(int strip);

    // Glyph rectangles in the strip.
    static QRect digitGlyph(int strip, int digit);
    static QRect pointGlyph(int strip); // the point after the 0, the only one ever cut out
    static QRect markGlyph(int strip, StatusMark mark);

    // Where glyphs go on the indicator picture (top left corners; sizes are the glyphs' sizes).
    // Place 0 is the leftmost digit place, 7 the rightmost; places left of 0 fall off the picture.
    static QPoint digitPlace(int strip, int place);
    static QPoint pointPlace(int strip, int place);
    static QPoint markPlace(int strip, StatusMark mark);

    // The strip picture itself: digits 0..9, each with its point, then the status glyph. For a
    // device pixel ratio other than 1 the glyphs are drawn at that many pixels per strip pixel,
    // every rectangle above scaled by scaled().
    static QImage makeStrip(int strip, qreal ratio = 1.0);
    // The inactive-segment background of an indicator picture: eight 8s, each with its point,
    // and all three marks, in RGB(145,161,131). The picture has the strip's size (scaled).
    static QImage makeInactiveBackground(int strip, qreal ratio = 1.0);

    // A strip rectangle, place or size in the pixels of a ratio: edges rounded outwards, places down.
    static QRect scaled(const QRect& r, qreal ratio);
    static QPoint scaled(const QPoint& p, qreal ratio);
    static QSize scaled(const QSize& s, qreal ratio);

    // Composes an indicator onto picture (whose current content is the background): the glyphs of
    // text's digits from the right (place 7 leftwards), the points, the point after the last digit
    // of a text without one, and the lit status marks. Every copy replaces pixels, transparent
    // ones included; copies falling left of the picture are cut off.
    static void compose(QImage& picture, const QImage& stripPicture, int strip, const std::string& text, bool minus,
                        bool memory, bool error, qreal ratio = 1.0);
};

// Colours of the indicator.
inline constexpr QRgb kLitSegment = 0xff000000;
inline constexpr QRgb kInactiveSegment = 0xff91a183; // RGB(145,161,131)
inline constexpr QRgb kLiquidCrystal = 0xff96a688;   // RGB(150,166,136), the face's window

// The picture flattened onto white (transparent pixels become white), as Format_RGB32.
QImage onWhite(const QImage& picture);

} // namespace calc::face
