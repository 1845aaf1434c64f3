/*
 * Draws the digits, points and status marks of a seven-segment indicator into a strip picture,
 * then builds a shown number by copying pixel boxes out of it. A table for each strip size says
 * where a glyph lies in the strip and where it lands on the indicator, in pixels at ratio 1. The
 * scaled functions turn both into device pixels, so drawing and copying must use the same strip
 * and ratio. makeStrip comes first; compose then needs its result and a target in the same 32-bit
 * format, since raw bytes are copied.
 */
#include "face/art/DigitStrips.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace calc::face {

namespace {

int clampStrip(int strip)
{
    return std::clamp(strip, 1, DigitStrips::kStripCount);
}

// The fields up to error locate glyphs in the strip picture; the rest say where their top left
// corners land on the indicator. A glyph's size comes from the strip side alone.
struct StripTable
{
    QSize size;
    int pitch;
    QPoint digit0; // glyph of digit 0 in the strip
    QSize digitSize;
    QPoint point0; // the point after the 0 in the strip
    int pointSide;
    QRect minus;
    QRect memory;
    QRect error;
    QPoint place0;      // digit place 0 on the indicator
    QPoint pointPlace0; // point of place 0 on the indicator
    QPoint minusPlace;
    QPoint memoryPlace;
    QPoint errorPlace;
};

// Entries are filled in by position, so their order must follow StripTable. Neighbouring boxes in
// a strip leave at least one pixel free: in the first, digit 0 ends at x 10 and its point starts
// at 12. At ratios of 1 and above this keeps them apart when scaled rounds them outwards.
const std::array<StripTable, 3> kTables = {{
    {{190, 19},
     14,
     {1, 0},
     {10, 18},
     {12, 17},
     2,
     {141, 8, 10, 2},
     {143, 0, 6, 7},
     {143, 11, 6, 7},
     {2, 0},
     {13, 17},
     {112, 8},
     {114, 0},
     {114, 11}},
    {{280, 28},
     21,
     {2, 1},
     {14, 25},
     {18, 24},
     3,
     {212, 12, 14, 3},
     {214, 0, 10, 10},
     {214, 17, 10, 10},
     {2, 1},
     {18, 24},
     {169, 12},
     {171, 0},
     {171, 17}},
    {{400, 40},
     28,
     {2, 2},
     {20, 36},
     {24, 35},
     4,
     {281, 18, 20, 4},
     {285, 2, 12, 14},
     {285, 24, 12, 15},
     {2, 2},
     {24, 35},
     {224, 18},
     {228, 2},
     {228, 24}},
}};

const StripTable& table(int strip)
{
    // Strip 2 reads element 1. The index is unchecked, so kStripCount must not exceed the number
    // of tables.
    return kTables[static_cast<std::size_t>(clampStrip(strip) - 1)];
}

// ---- The seven-segment geometry, in design units: a digit cell 20 wide and 36 high. ----------
constexpr double kCellW = 20.0;
constexpr double kCellH = 36.0;
constexpr double kSlant = 2.2;             // how far the top leans right of the bottom
constexpr double kWidth = kCellW - kSlant; // the upright digit's width
constexpr double kThick = 3.6;             // segment thickness
constexpr double kGap = 0.45;              // gap between neighbouring segments

// y runs downwards, so the top moves right by the full 2.2 and the bottom not at all. An upright x
// up to kWidth (17.8) thus stays inside the 20 wide cell.
QPointF lean(double x, double y)
{
    return {x + kSlant * (kCellH - y) / kCellH, y};
}

// The pointed ends lie on the centre line yc. With t at 1.8 they are at x 2.25 and 15.55, each
// kGap short of the centre line of the vertical segment there.
QPolygonF horizontal(double yc)
{
    const double t = kThick / 2;
    const double x0 = t + kGap;
    const double x1 = kWidth - t - kGap;
    return QPolygonF({lean(x0, yc), lean(x0 + t, yc - t), lean(x1 - t, yc - t), lean(x1, yc), lean(x1 - t, yc + t),
                      lean(x0 + t, yc + t)});
}

// ya and yb are the centre lines of the horizontal segments it runs between; the upper right one
// goes from y 2.25 to 17.55.
QPolygonF vertical(double xc, double ya, double yb)
{
    const double t = kThick / 2;
    const double y0 = ya + kGap;
    const double y1 = yb - kGap;
    return QPolygonF({lean(xc, y0), lean(xc + t, y0 + t), lean(xc + t, y1 - t), lean(xc, y1), lean(xc - t, y1 - t),
                      lean(xc - t, y0 + t)});
}

// Segments a..g: top, upper right, lower right, bottom, lower left, upper left, middle.
QPolygonF segment(int index)
{
    const double t = kThick / 2;
    const double mid = kCellH / 2;
    switch (index) {
    case 0:
        return horizontal(t);
    case 1:
        return vertical(kWidth - t, t, mid);
    case 2:
        return vertical(kWidth - t, mid, kCellH - t);
    case 3:
        return horizontal(kCellH - t);
    case 4:
        return vertical(t, mid, kCellH - t);
    case 5:
        return vertical(t, t, mid);
    default:
        return horizontal(mid);
    }
}

// Bit i lights segment i (a = bit 0 ... g = bit 6).
constexpr std::array<unsigned, 10> kDigitSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// digit indexes the segment table directly and must be 0 to 9. For 7 the bits are 0x07: the top
// and both right segments.
void drawDigit(QPainter& p, const QRect& box, int digit)
{
    p.save();
    // Set before the transform, so the box is in strip pixels and soft edges cannot spill into a
    // neighbour's box. The restore at the end brings back the ratio scale for the next glyph.
    p.setClipRect(box);
    p.translate(box.topLeft());
    p.scale(box.width() / kCellW, box.height() / kCellH);
    QPainterPath path;
    const unsigned bits = kDigitSegments[static_cast<std::size_t>(digit)];
    for (int i = 0; i < 7; ++i) {
        if (bits & (1u << i))
            path.addPolygon(segment(i));
        // After an unlit segment this adds nothing: the last outline is already closed, or the
        // path is still empty.
        path.closeSubpath();
    }
    // The path's default odd-even fill would leave holes where segments overlapped; the gaps
    // between them prevent that.
    p.fillPath(path, QColor::fromRgba(kLitSegment));
    p.restore();
}

void drawPoint(QPainter& p, const QRect& box)
{
    QPainterPath path;
    const double r = box.width() * 0.3;
    path.addRoundedRect(QRectF(box), r, r);
    p.fillPath(path, QColor::fromRgba(kLitSegment));
}

// The minus bar: one horizontal segment filling its box, with pointed ends.
void drawMinus(QPainter& p, const QRect& box)
{
    const double h = box.height();
    const double t = h / 2;
    const double x0 = box.left();
    // QRect::right() is one less than this, so the edge is taken from the width.
    const double x1 = box.left() + box.width();
    const double yc = box.top() + t;
    const QPolygonF poly({{x0, yc}, {x0 + t, yc - t}, {x1 - t, yc - t}, {x1, yc}, {x1 - t, yc + t}, {x0 + t, yc + t}});
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    p.fillPath(path, QColor::fromRgba(kLitSegment));
}

// The letter marks are built from whole-pixel strokes, so that they stay crisp at 6 x 7.
int markStroke(const QRect& box)
{
    // A height of 7 gives 1.26, so 1 pixel; 14 gives 2.52, so 3. The lower limit keeps a stroke
    // when a small height rounds to 0.
    return std::max(1, static_cast<int>(std::lround(box.height() * 0.18)));
}

void drawMemoryMark(QPainter& p, const QRect& box)
{
    const int t = markStroke(box);
    const QColor ink = QColor::fromRgba(kLitSegment);
    p.fillRect(QRect(box.left(), box.top(), box.width(), t), ink);
    p.fillRect(QRect(box.left(), box.top(), t, box.height()), ink);
    p.fillRect(QRect(box.right() - t + 1, box.top(), t, box.height()), ink);
}

void drawErrorMark(QPainter& p, const QRect& box)
{
    const int t = markStroke(box);
    const QColor ink = QColor::fromRgba(kLitSegment);
    const int midTop = box.top() + (box.height() - t) / 2;
    p.fillRect(QRect(box.left(), box.top(), t, box.height()), ink);
    p.fillRect(QRect(box.left(), box.top(), box.width(), t), ink);
    // The middle bar stops short of the right edge: in a 6 x 7 box it is 5 wide.
    p.fillRect(QRect(box.left(), midTop, box.width() - t / 2 - 1, t), ink);
    p.fillRect(QRect(box.left(), box.bottom() - t + 1, box.width(), t), ink);
}

// Copies the rectangle src of from onto to at dst, replacing pixels; parts off either picture are cut.
void copyGlyph(QImage& to, QPoint dst, const QImage& from, QRect src)
{
    // The box is cut to the target first, then to the source, and the result is shifted back. A 10
    // wide glyph sent to x -3 loses its first three columns and starts at x 0.
    QRect target(dst, src.size());
    const QRect visible = target.intersected(to.rect());
    if (visible.isEmpty())
        return;
    const QPoint shift = src.topLeft() - dst;
    const QRect source = visible.translated(shift).intersected(from.rect());
    if (source.isEmpty())
        return;
    const QRect dest = source.translated(-shift);
    // Four bytes a pixel: both pictures must share one 32-bit format. Transparent pixels are
    // copied too and wipe what lay there.
    const auto bytes = static_cast<std::size_t>(dest.width()) * 4;
    for (int y = 0; y < dest.height(); ++y) {
        std::memcpy(to.scanLine(dest.top() + y) + dest.left() * 4,
                    from.constScanLine(source.top() + y) + source.left() * 4, bytes);
    }
}

} // namespace

QSize DigitStrips::stripSize(int strip)
{
    return table(strip).size;
}

int DigitStrips::pitch(int strip)
{
    return table(strip).pitch;
}

QRect DigitStrips::digitGlyph(int strip, int digit)
{
    const StripTable& t = table(strip);
    return QRect(t.digit0 + QPoint(t.pitch * std::clamp(digit, 0, 9), 0), t.digitSize);
}

QRect DigitStrips::pointGlyph(int strip)
{
    const StripTable& t = table(strip);
    return QRect(t.point0, QSize(t.pointSide, t.pointSide));
}

QRect DigitStrips::markGlyph(int strip, StatusMark mark)
{
    const StripTable& t = table(strip);
    switch (mark) {
    case StatusMark::Minus:
        return t.minus;
    case StatusMark::Memory:
        return t.memory;
    case StatusMark::Error:
        break;
    }
    return t.error;
}

QPoint DigitStrips::digitPlace(int strip, int place)
{
    const StripTable& t = table(strip);
    // place is not clamped: in the first strip place 7 is at x 100, and place -1 at x -12, where a
    // 10 wide digit lies wholly off the picture and copyGlyph drops it.
    return t.place0 + QPoint(t.pitch * place, 0);
}

QPoint DigitStrips::pointPlace(int strip, int place)
{
    const StripTable& t = table(strip);
    return t.pointPlace0 + QPoint(t.pitch * place, 0);
}

QPoint DigitStrips::markPlace(int strip, StatusMark mark)
{
    const StripTable& t = table(strip);
    switch (mark) {
    case StatusMark::Minus:
        return t.minusPlace;
    case StatusMark::Memory:
        return t.memoryPlace;
    case StatusMark::Error:
        break;
    }
    return t.errorPlace;
}

// Rounds outwards so that partly covered edge pixels are kept: x 15 and width 10 at ratio 1.5 span
// 22.5 to 37.5 and become x 22, width 16.
QRect DigitStrips::scaled(const QRect& r, qreal ratio)
{
    if (ratio == 1.0)
        return r;
    const int x0 = static_cast<int>(std::floor(r.x() * ratio));
    const int y0 = static_cast<int>(std::floor(r.y() * ratio));
    const int x1 = static_cast<int>(std::ceil((r.x() + r.width()) * ratio));
    const int y1 = static_cast<int>(std::ceil((r.y() + r.height()) * ratio));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QPoint DigitStrips::scaled(const QPoint& p, qreal ratio)
{
    if (ratio == 1.0)
        return p;
    return QPoint(static_cast<int>(std::floor(p.x() * ratio)), static_cast<int>(std::floor(p.y() * ratio)));
}

// Rounds to nearest, so an outward-rounded box can pass the picture's edge. At ratio 1.75 the
// first strip has 33 rows while a point's box ends at 34; copyGlyph cuts the extra row.
QSize DigitStrips::scaled(const QSize& s, qreal ratio)
{
    if (ratio == 1.0)
        return s;
    return QSize(static_cast<int>(std::lround(s.width() * ratio)), static_cast<int>(std::lround(s.height() * ratio)));
}

QImage DigitStrips::makeStrip(int strip, qreal ratio)
{
    QImage img(scaled(stripSize(strip), ratio), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(ratio, ratio);
    for (int d = 0; d <= 9; ++d) {
        drawDigit(p, digitGlyph(strip, d), d);
        drawPoint(p, pointGlyph(strip).translated(pitch(strip) * d, 0));
    }
    drawMinus(p, markGlyph(strip, StatusMark::Minus));
    // The letter marks keep whole device pixels.
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    drawMemoryMark(p, scaled(markGlyph(strip, StatusMark::Memory), ratio));
    drawErrorMark(p, scaled(markGlyph(strip, StatusMark::Error), ratio));
    return img;
}

QImage DigitStrips::makeInactiveBackground(int strip, qreal ratio)
{
    QImage img(scaled(stripSize(strip), ratio), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Eight digits, each with its point, and all three marks light every place.
    compose(img, makeStrip(strip, ratio), strip, "8.8.8.8.8.8.8.8.", true, true, true, ratio);
    // Recolour black to the inactive colour, keeping each pixel's coverage.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0)
                continue;
            // The format stores colours multiplied by alpha, so the new colour must be multiplied
            // as well.
            line[x] = qPremultiply(qRgba(qRed(kInactiveSegment), qGreen(kInactiveSegment), qBlue(kInactiveSegment), a));
        }
    }
    return img;
}

// Nothing is cleared first: what picture holds outside the copied boxes stays, so a new number
// needs a fresh picture.
void DigitStrips::compose(QImage& picture, const QImage& stripPicture, int strip, const std::string& text, bool minus,
                          bool memory, bool error, qreal ratio)
{
    const auto copy = [&](QPoint place, QRect glyph) {
        copyGlyph(picture, scaled(place, ratio), stripPicture, scaled(glyph, ratio));
    };
    int drawn = 0;
    bool pointSeen = false;
    // Read from the right, a point comes before the digit it follows, when drawn already gives
    // that digit's place. For "12.5" the 5 goes to place 7, the point and the 2 to place 6, the 1
    // to place 5. Other characters take no place, and digits beyond eight fall off the left.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const char c = *it;
        if (c >= '0' && c <= '9') {
            copy(digitPlace(strip, 7 - drawn), digitGlyph(strip, c - '0'));
            ++drawn;
        } else if (c == '.' || c == ',') {
            pointSeen = true;
            copy(pointPlace(strip, 7 - drawn), pointGlyph(strip));
        }
    }
    // A number without a point gets one after its last digit; an empty text shows neither digits
    // nor point.
    if (!pointSeen && !text.empty())
        copy(pointPlace(strip, 7), pointGlyph(strip));
    if (minus)
        copy(markPlace(strip, StatusMark::Minus), markGlyph(strip, StatusMark::Minus));
    if (memory)
        copy(markPlace(strip, StatusMark::Memory), markGlyph(strip, StatusMark::Memory));
    if (error)
        copy(markPlace(strip, StatusMark::Error), markGlyph(strip, StatusMark::Error));
}

// The result has no alpha: transparent parts turn white and soft edges blend into it.
QImage onWhite(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    return flat;
}

} // namespace calc::face
