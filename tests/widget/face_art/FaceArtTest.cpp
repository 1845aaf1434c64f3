#include "face/art/FaceArt.h"
#include "face/art/DigitStrips.h"
#include "face/art/FaceRender.h"
#include "face/art/Prerendered.h"
#include "face/geometry/HitMap.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>

#include <cstdlib>
#include <string>
#include <vector>

using calc::face::FaceArt;

namespace {

const QSize kRef(507, 912);
// The reference grid and the four window sizes (size 4 on a screen 1080 pixels high).
const std::vector<QSize> kSizes = {kRef, {177, 319}, {266, 479}, {355, 639}, {599, 1079}};

QRect copyArea(const calc::face::KeyRect& k, QSize size)
{
    return FaceArt::scaledArea(k.left, k.top, k.right, k.bottom, size);
}

// Inside the copy area of a key and also among the pixels that map back into the key's
// rectangle (the stricter of the two ways a window may choose the area it copies).
bool insideSomeKey(int x, int y, QSize size)
{
    for (const auto& k : calc::face::kKeyRects) {
        const calc::face::Rect mapped = calc::face::keyRectOnFace(k, size.width(), size.height());
        if (copyArea(k, size).contains(x, y) && mapped.contains(x, y))
            return true;
    }
    return false;
}

std::string at(QSize s, int x, int y)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height()) + " at (" + std::to_string(x) + ", " +
           std::to_string(y) + ")";
}

class FaceArtTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { art = new FaceArt; }
    static void TearDownTestSuite()
    {
        delete art;
        art = nullptr;
    }
    static FaceArt* art;
};
FaceArt* FaceArtTest::art = nullptr;

TEST_F(FaceArtTest, ArtworkLoadsAndRendersAtAnySize)
{
    ASSERT_TRUE(art->isValid());
    for (QSize s : kSizes) {
        EXPECT_EQ(art->up(s).size(), s);
        EXPECT_EQ(art->down(s).size(), s);
    }
    // A second request is the cached picture itself, not a new rendering.
    EXPECT_EQ(art->up(kRef).constBits(), art->up(kRef).constBits());
}

// The same pixels, whatever 32-bit format each picture comes in.
QImage premultiplied(const QImage& img)
{
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pictures made at build time are exactly what the artwork draws at those sizes (a stale or
// mis-packed table would show here), and the face sizes 1 to 3, the icon's sizes and the three
// digit strips are among them.
TEST_F(FaceArtTest, BuildTimePicturesAreTheArtworkDrawn)
{
    namespace pre = calc::face::prerendered;
    using calc::face::DigitStrips;
    const QList<QSize> faces = pre::sizes(pre::Picture::FaceUp);
    for (QSize s : {QSize(177, 319), QSize(266, 479), QSize(355, 639)}) {
        EXPECT_TRUE(faces.contains(s)) << s.width();
        EXPECT_TRUE(pre::sizes(pre::Picture::FaceDown).contains(s)) << s.width();
    }
    using calc::face::artworkSvg;
    using calc::face::renderFace;
    for (QSize s : faces) {
        EXPECT_EQ(premultiplied(pre::find(pre::Picture::FaceUp, s)), renderFace(artworkSvg(":/face/face.svg"), s))
            << s.width();
        EXPECT_EQ(premultiplied(pre::find(pre::Picture::FaceDown, s)),
                  renderFace(artworkSvg(":/face/face_down.svg"), s))
            << s.width();
        EXPECT_EQ(art->up(s), pre::find(pre::Picture::FaceUp, s));
        // The faces are opaque, so they come in the format a window copies without blending.
        EXPECT_EQ(pre::find(pre::Picture::FaceUp, s).format(), QImage::Format_RGB32);
    }
    const QList<QSize> icons = pre::sizes(pre::Picture::Icon);
    EXPECT_GE(icons.size(), 3);
    for (QSize s : icons)
        EXPECT_EQ(pre::find(pre::Picture::Icon, s), calc::face::renderIcon(artworkSvg(":/face/icon.svg"), s.width()));
    for (int strip = 1; strip <= DigitStrips::kStripCount; ++strip) {
        const QSize s = DigitStrips::stripSize(strip);
        EXPECT_EQ(premultiplied(pre::find(pre::Picture::DigitStrip, s)), DigitStrips::makeStrip(strip)) << strip;
        EXPECT_EQ(premultiplied(pre::find(pre::Picture::InactiveBackground, s)),
                  DigitStrips::makeInactiveBackground(strip))
            << strip;
    }
    // A size made at build time for nothing: no picture.
    EXPECT_TRUE(pre::find(pre::Picture::FaceUp, QSize(200, 300)).isNull());
}

// Pixels of area whose colour differs by more than the eye notices on the face (a step of 48 of 255
// in some channel): the anti-aliased edge of a letter drawn by another rasteriser moves by less.
int visiblyDifferent(const QImage& a, const QImage& b, const QRect& area)
{
    constexpr int kNoticed = 48;
    int n = 0;
    const QRect r = area.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kNoticed || std::abs(qGreen(p) - qGreen(q)) > kNoticed ||
                std::abs(qBlue(p) - qBlue(q)) > kNoticed)
                ++n;
        }
    return n;
}

// The face pixels around one printed text at a face of size s: its line, a little wider.
QRect textBox(const calc::face::PrintedText& t, QSize s)
{
    QFont font(t.family);
    font.setBold(t.bold);
    font.setItalic(t.italic);
    font.setPixelSize(100);
    const double width = QFontMetricsF(font).horizontalAdvance(t.text) * t.size / 100;
    double left = t.x;
    if (t.anchor == QLatin1String("middle"))
        left -= width / 2;
    else if (t.anchor == QLatin1String("end"))
        left -= width;
    const double sx = s.width() / static_cast<double>(kRef.width());
    const double sy = s.height() / static_cast<double>(kRef.height());
    const double margin = t.size / 4;
    return QRectF(QPointF((left - margin) * sx, (t.y - t.size) * sy),
                  QPointF((left + width + margin) * sx, (t.y + t.size / 3) * sy))
        .toAlignedRect();
}

// A face drawn at run time at the normal size or larger takes its printed texts from outlines made
// at build time, so that no font is opened: each text must look as the artwork sets it in type.
// The letters' edges may differ where the two rasterisers cover a pixel differently, but a missing,
// moved, resized or re-weighted text, or one spaced otherwise, changes whole strokes: the pixels
// that differ visibly stay a small part of those its letters cover.
TEST_F(FaceArtTest, FacesDrawnAtRunTimeShowTheTextsAsSetInType)
{
    using calc::face::artworkSvg;
    using calc::face::renderFace;
    using Look = FaceArt::Look;
    // The normal size (the smallest drawn this way), the reference, size 4 on a 1080-pixel screen
    // and the normal size at two device pixels a window pixel.
    for (QSize s : {QSize(266, 479), kRef, QSize(599, 1079), QSize(532, 958)}) {
        for (Look look : {Look::Up, Look::Down}) {
            const QByteArray svg = artworkSvg(look == Look::Up ? ":/face/face.svg" : ":/face/face_down.svg");
            const QImage typeset = premultiplied(renderFace(svg, s));
            const QImage textless = premultiplied(renderFace(
                calc::face::replacedTexts(svg, [](const calc::face::PrintedText&) { return QString(); }), s));
            const QImage drawn = premultiplied(FaceArt::drawnFace(look, s));
            ASSERT_EQ(drawn.size(), s);
            for (const calc::face::PrintedText& t : calc::face::printedTexts(svg)) {
                SCOPED_TRACE(::testing::Message()
                             << s.width() << (look == Look::Up ? " up, " : " down, ") << t.text.toStdString());
                const QRect box = textBox(t, s);
                const int letters = visiblyDifferent(typeset, textless, box);
                const int differing = visiblyDifferent(drawn, typeset, box);
                EXPECT_GT(letters, 0);
                EXPECT_LE(differing * 100, letters * 10) << differing << " of " << letters;
            }
        }
    }
}

// The default size's faces are read where they lie in the program; the other fixed sizes' are
// stored packed, smaller, and unpacked when asked for. The pressed look of a packed size is its
// pressed face's, key by key.
TEST_F(FaceArtTest, OnlyTheDefaultSizeIsReadInPlace)
{
    namespace pre = calc::face::prerendered;
    const QSize normal(266, 479);
    for (pre::Picture face : {pre::Picture::FaceUp, pre::Picture::FaceDown}) {
        EXPECT_TRUE(pre::readInPlace(face, normal));
        // In place: two finds read the same bytes.
        EXPECT_EQ(pre::find(face, normal).constBits(), pre::find(face, normal).constBits());
        for (QSize s : {QSize(177, 319), QSize(355, 639)})
            EXPECT_FALSE(pre::readInPlace(face, s)) << s.width();
    }
    for (std::size_t i = 0; i < pre::kEntryCount; ++i) {
        const pre::Entry& e = pre::kEntries[i];
        if (e.storage == pre::Storage::Compressed) {
            EXPECT_LT(e.bytes, static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height))
                << e.width << "x" << e.height << ": packed to less than a quarter";
        }
    }
    EXPECT_TRUE(FaceArt::pressedLookReadyMade(normal));
    for (QSize s : {QSize(177, 319), QSize(355, 639)}) {
        EXPECT_FALSE(FaceArt::pressedLookReadyMade(s));
        FaceArt fresh;
        const QImage down = art->down(s);
        for (const auto& k : calc::face::kKeyRects) {
            const QRect r = FaceArt::keyArea(k.left, k.top, k.right, k.bottom, s, 1.0);
            EXPECT_EQ(premultiplied(fresh.pressedLook(s, 1.0, r)), premultiplied(down.copy(r)))
                << "key " << keyName(k.key) << " at " << s.width();
        }
    }
}

// The pressed face differs from the up face only on the key tops, each inside its own key's
// rectangle, at the reference size and at every window size; and every key has a pressed look.
TEST_F(FaceArtTest, PressedLookStaysInsideTheKeys)
{
    for (QSize s : kSizes) {
        const QImage up = art->up(s);
        const QImage down = art->down(s);
        int outside = 0;
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                if (up.pixel(x, y) != down.pixel(x, y) && !insideSomeKey(x, y, s)) {
                    if (++outside < 5) {
                        ADD_FAILURE() << "pressed look outside the keys, " << at(s, x, y);
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0);
        for (const auto& k : calc::face::kKeyRects) {
            const QRect r = copyArea(k, s);
            EXPECT_NE(up.copy(r), down.copy(r))
                << "key " << keyName(k.key) << " has no pressed look at " << at(s, 0, 0);
        }
    }
}

// At the reference size the pressed look keeps off the rectangle's edges: it lies strictly inside.
TEST_F(FaceArtTest, PressedLookIsStrictlyInsideAtReferenceSize)
{
    const QImage up = art->up(kRef);
    const QImage down = art->down(kRef);
    for (const auto& k : calc::face::kKeyRects) {
        for (int y = k.top; y < k.bottom; ++y) {
            for (int x = k.left; x < k.right; ++x) {
                const bool edge = x == k.left || y == k.top || x == k.right - 1 || y == k.bottom - 1;
                if (edge) {
                    EXPECT_EQ(up.pixel(x, y), down.pixel(x, y)) << "key " << keyName(k.key) << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(FaceArtTest, PressAndReleaseChangeOnlyTheKeyArea)
{
    for (QSize s : kSizes) {
        const QImage up = art->up(s);
        const QImage down = art->down(s);
        for (const auto& k : calc::face::kKeyRects) {
            const QRect area = copyArea(k, s);
            QImage shown = up;
            art->showPressed(shown, area);
            EXPECT_EQ(shown.copy(area), down.copy(area)) << keyName(k.key);
            for (int y = 0; y < s.height(); ++y) {
                for (int x = 0; x < s.width(); ++x) {
                    if (!area.contains(x, y) && shown.pixel(x, y) != up.pixel(x, y)) {
                        FAIL() << "pressing " << keyName(k.key) << " changed " << at(s, x, y);
                    }
                }
            }
            art->showReleased(shown, area);
            EXPECT_EQ(shown, up) << "releasing " << keyName(k.key) << " at " << at(s, 0, 0);
        }
        EXPECT_EQ(art->up(s), up) << "the cached pictures are never changed by the copies";
    }
}

TEST_F(FaceArtTest, ScaledAreaCoversTheReferenceArea)
{
    EXPECT_EQ(FaceArt::scaledArea(28, 507, 97, 554, kRef), QRect(28, 507, 69, 47));
    // Size 1: 28 * 177 / 507 = 9.78 -> 9, 97 * 177 / 507 = 33.86 -> 34, 507 * 319 / 912 = 177.34 -> 177,
    // 554 * 319 / 912 = 193.78 -> 194.
    EXPECT_EQ(FaceArt::scaledArea(28, 507, 97, 554, QSize(177, 319)), QRect(9, 177, 25, 17));
}

TEST_F(FaceArtTest, CopiesAreClippedToThePicture)
{
    const QSize s(266, 479);
    QImage shown = art->up(s);
    art->showPressed(shown, QRect(-20, 460, 60, 60));
    const QImage down = art->down(s);
    const QImage up = art->up(s);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), (x < 40 && y >= 460) ? down.pixel(x, y) : up.pixel(x, y)) << at(s, x, y);
}

TEST_F(FaceArtTest, LiquidCrystalWindowHasItsColour)
{
    for (QSize s : kSizes) {
        const double sx = s.width() / 507.0;
        const double sy = s.height() / 912.0;
        // The pixels wholly inside x 78..427, y 210..269 of the reference grid.
        const int x0 = static_cast<int>(std::ceil(78 * sx));
        const int x1 = static_cast<int>(std::floor(428 * sx)) - 1;
        const int y0 = static_cast<int>(std::ceil(210 * sy));
        const int y1 = static_cast<int>(std::floor(270 * sy)) - 1;
        for (const QImage& img : {art->up(s), art->down(s)}) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    ASSERT_EQ(QColor(img.pixel(x, y)), QColor(150, 166, 136)) << at(s, x, y);
        }
    }
}

// White is the window's see-through colour: the corners and the margin are white, and no pure
// white pixel lies inside the body (every row is white only at its two ends).
TEST_F(FaceArtTest, WhiteOnlyOutsideTheBody)
{
    const QRgb white = qRgb(255, 255, 255);
    for (QSize s : kSizes) {
        for (const QImage& img : {art->up(s), art->down(s)}) {
            const int w = s.width();
            const int h = s.height();
            EXPECT_EQ(img.pixel(0, 0), white) << at(s, 0, 0);
            EXPECT_EQ(img.pixel(w - 1, 0), white) << at(s, w - 1, 0);
            EXPECT_EQ(img.pixel(0, h - 1), white) << at(s, 0, h - 1);
            EXPECT_EQ(img.pixel(w - 1, h - 1), white) << at(s, w - 1, h - 1);
            // A rounded corner: a few pixels in along the diagonal are still white.
            EXPECT_EQ(img.pixel(w * 3 / 507, h * 3 / 912), white) << at(s, 3, 3);
            for (int y = 0; y < h; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                int left = 0;
                while (left < w && line[left] == white)
                    ++left;
                int right = w - 1;
                while (right >= 0 && line[right] == white)
                    --right;
                for (int x = left; x <= right; ++x)
                    ASSERT_NE(line[x], white) << "see-through pixel inside the body, " << at(s, x, y);
                if (y > h / 10 && y < h * 9 / 10) {
                    EXPECT_LT(left, w / 50 + 3) << "the body fills the picture, " << at(s, 0, y);
                }
            }
        }
    }
    // The margin of the reference grid: two white columns and rows around the body.
    const QImage ref = art->up(kRef);
    for (int y = 100; y < 800; y += 50) {
        EXPECT_EQ(ref.pixel(0, y), white);
        EXPECT_EQ(ref.pixel(1, y), white);
        EXPECT_NE(ref.pixel(2, y), white);
        EXPECT_EQ(ref.pixel(506, y), white);
        EXPECT_EQ(ref.pixel(505, y), white);
        EXPECT_NE(ref.pixel(504, y), white);
    }
    for (int x = 100; x < 400; x += 50) {
        EXPECT_EQ(ref.pixel(x, 1), white);
        EXPECT_NE(ref.pixel(x, 2), white);
        EXPECT_EQ(ref.pixel(x, 910), white);
        EXPECT_NE(ref.pixel(x, 909), white);
    }
}

// The key colours of the face: С and СК red, the memory keys blue, the others grey.
TEST_F(FaceArtTest, KeyColours)
{
    const QImage up = art->up(kRef);
    for (const auto& k : calc::face::kKeyRects) {
        // Sample the cap's top a little left of the legend.
        const int cx = (k.left + k.right) / 2;
        const int cy = (k.top + k.bottom) / 2;
        const QColor c(up.pixel(cx - 22, cy - 8));
        const std::string name(keyName(k.key));
        if (name == "С" || name == "СК") {
            EXPECT_GT(c.red(), c.blue() + 60) << name;
        } else if (name == "СП" || name == "ПХ" || name == "П-" || name == "П+") {
            EXPECT_GT(c.blue(), c.red() + 60) << name;
        } else {
            EXPECT_LT(std::abs(c.red() - c.blue()), 30) << name;
            EXPECT_LT(std::abs(c.red() - c.green()), 30) << name;
        }
    }
}

} // namespace

// The window shows the face on any desktop, dark ones included, so the see-through outside must not
// leave a ring of almost-white edge pixels (half-covered pixels blended with the white background)
// around the body. The body's edge is dark below its top highlight: there the outermost shown pixels
// must not be much lighter than the edge itself.
TEST_F(FaceArtTest, NoLightFringeAroundTheBody)
{
    for (QSize s : kSizes) {
        for (const QImage& face : {art->up(s), art->down(s)}) {
            int worst = 0;
            QPoint worstAt;
            for (int y = s.height() / 2; y < s.height() - 1; ++y) {
                for (int x = 1; x < s.width() - 1; ++x) {
                    const QRgb p = face.pixel(x, y);
                    if (p == qRgb(255, 255, 255))
                        continue;
                    const bool border = face.pixel(x - 1, y) == qRgb(255, 255, 255) ||
                                        face.pixel(x + 1, y) == qRgb(255, 255, 255) ||
                                        face.pixel(x, y + 1) == qRgb(255, 255, 255);
                    if (!border)
                        continue;
                    const int lightest = std::min({qRed(p), qGreen(p), qBlue(p)});
                    if (lightest > worst) {
                        worst = lightest;
                        worstAt = QPoint(x, y);
                    }
                }
            }
            EXPECT_LE(worst, 0xE8) << at(s, worstAt.x(), worstAt.y());
        }
    }
}
