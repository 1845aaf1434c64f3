/*
 * Checks how the calculator's indicator is composed from a strip of glyphs, pixel by pixel and
 * without a window. A table of plain numbers says where the glyphs lie in the strip and where they
 * land on the indicator; Expected copies them into a reference picture, the fixture's draw() asks
 * the renderer for the same number, and the two are compared. The table is first checked against
 * DigitStrips and the strips themselves, since the reference pictures take their pixels from the
 * renderer's own strip. Sizes 1 to 3 have a strip each, while size 4 is checked as a scaled size 3
 * drawing.
 */
#include "face/art/IndicatorRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using calc::face::DigitStrips;
using calc::face::IndicatorRenderer;
using calc::face::StatusMark;

namespace {

// The glyph table and the indicator places, written out here as plain numbers so that the
// renderer's own tables are checked against them.
struct Table
{
    int width, height;
    // The pitch serves twice: it is the step from digit to digit in the strip and from place to
    // place on the indicator. The strip coordinates are those of digit 0.
    int stripDigitX, stripDigitY, digitW, digitH, pitch;
    // The point beside digit 0; this one is copied for a point at any place.
    int stripPointX, stripPointY, pointSide;
    QRect minus, memory, error;        // in the strip
    int placeX, placeY;                // digit place 0 on the indicator
    int pointX, pointY;                // point of place 0 on the indicator
    QPoint minusAt, memoryAt, errorAt; // marks on the indicator
};

// Indexed by size - 1. At size 1, digit 5 starts at x = 1 + 14 * 5 = 71 in the strip, and place 7,
// the rightmost, starts at x = 2 + 14 * 7 = 100 on the indicator. The glyph rectangles do not
// overlap in either picture, so the order in which they are copied does not matter.
const Table kTable[3] = {
    {190, 19, 1,  0,  10,       18,       14,       12, 17, 2, {141, 8, 10, 2}, {143, 0, 6, 7}, {143, 11, 6, 7},
     2,   0,  13, 17, {112, 8}, {114, 0}, {114, 11}},
    {280, 28, 2,  1,  14,        25,       21,       18, 24, 3, {212, 12, 14, 3}, {214, 0, 10, 10}, {214, 17, 10, 10},
     2,   1,  18, 24, {169, 12}, {171, 0}, {171, 17}},
    {400, 40, 2,  2,  20,        36,       28,       24, 35, 4, {281, 18, 20, 4}, {285, 2, 12, 14}, {285, 24, 12, 15},
     2,   2,  24, 35, {224, 18}, {228, 2}, {228, 24}},
};

bool transparent(QRgb px)
{
    // Only alpha 0 counts as unlit; a faint antialiased edge pixel is already lit.
    return qAlpha(px) == 0;
}

// The expected indicator, built by copying glyphs of the renderer's strip to the places above.
class Expected
{
public:
    // The strip number must be 1 to 3, as it indexes kTable directly.
    Expected(const IndicatorRenderer& r, int strip, bool background) : m_t(kTable[strip - 1]), m_strip(r.strip(strip))
    {
        if (background) {
            m_img = r.inactiveBackground(strip).copy();
        } else {
            // A new QImage holds uninitialised pixels, so it has to be cleared before the glyphs
            // are copied in.
            m_img = QImage(m_t.width, m_t.height, QImage::Format_ARGB32_Premultiplied);
            m_img.fill(Qt::transparent);
        }
    }
    Expected& digit(int place, int d)
    {
        // Source and target advance by the same pitch, one by the digit's value and the other by
        // its place. At size 1 a 2 in place 6 goes from x = 1 + 28 = 29 to x = 2 + 84 = 86.
        return copy(QRect(m_t.stripDigitX + m_t.pitch * d, m_t.stripDigitY, m_t.digitW, m_t.digitH),
                    QPoint(m_t.placeX + m_t.pitch * place, m_t.placeY));
    }
    Expected& point(int place)
    {
        return copy(QRect(m_t.stripPointX, m_t.stripPointY, m_t.pointSide, m_t.pointSide),
                    QPoint(m_t.pointX + m_t.pitch * place, m_t.pointY));
    }
    Expected& minus() { return copy(m_t.minus, m_t.minusAt); }
    Expected& memory() { return copy(m_t.memory, m_t.memoryAt); }
    Expected& error() { return copy(m_t.error, m_t.errorAt); }
    const QImage& image() const { return m_img; }

private:
    // Pixels are replaced, not blended: the transparent pixels of a glyph overwrite the background
    // too. A 1 drawn over the inactive segments therefore clears the other segments of its place,
    // and the renderer is expected to do the same. Places without a digit keep their inactive
    // segments.
    Expected& copy(QRect from, QPoint to)
    {
        for (int y = 0; y < from.height(); ++y) {
            for (int x = 0; x < from.width(); ++x) {
                const QPoint d = to + QPoint(x, y);
                // Pixels that fall off the picture are dropped, because setPixel needs a valid
                // position.
                if (m_img.rect().contains(d))
                    m_img.setPixel(d, m_strip.pixel(from.topLeft() + QPoint(x, y)));
            }
        }
        return *this;
    }
    Table m_t;
    QImage m_strip;
    QImage m_img;
};

// Where two pictures differ, for a readable failure.
std::string firstDifference(const QImage& a, const QImage& b)
{
    // Checked first, since the loops below read both pictures at coordinates bounded by the first
    // one only.
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// A macro rather than a function, so that a failure is reported at the line of the test that used
// it.
#define EXPECT_SAME_PICTURE(actual, expected) EXPECT_EQ(firstDifference(actual, expected), "")

// GoogleTest builds a new fixture for each test, so every test starts with its own renderer.
class IndicatorTest : public ::testing::Test
{
protected:
    // Takes the number as text, sign and memory register and reduces the last two to flags: a sign
    // of -1 lights the minus, and a register text other than exactly "0" lights the memory mark.
    QImage draw(const std::string& text, int size, int sign = 1, const std::string& regM = "0", bool error = false,
                bool noActSeg = false, int screenHeight = 1080)
    {
        return r.draw(calc::IndicatorValue{text, sign == -1, regM != "0", error}, size, screenHeight, noActSeg);
    }
    IndicatorRenderer r;
};

TEST_F(IndicatorTest, StripGlyphTableIsTheContract)
{
    for (int s = 1; s <= 3; ++s) {
        const Table& t = kTable[s - 1];
        SCOPED_TRACE(s);
        EXPECT_EQ(DigitStrips::stripSize(s), QSize(t.width, t.height));
        EXPECT_EQ(r.strip(s).size(), QSize(t.width, t.height));
        EXPECT_EQ(r.inactiveBackground(s).size(), QSize(t.width, t.height));
        for (int d = 0; d <= 9; ++d)
            EXPECT_EQ(DigitStrips::digitGlyph(s, d),
                      QRect(t.stripDigitX + t.pitch * d, t.stripDigitY, t.digitW, t.digitH));
        EXPECT_EQ(DigitStrips::pointGlyph(s), QRect(t.stripPointX, t.stripPointY, t.pointSide, t.pointSide));
        EXPECT_EQ(DigitStrips::markGlyph(s, StatusMark::Minus), t.minus);
        EXPECT_EQ(DigitStrips::markGlyph(s, StatusMark::Memory), t.memory);
        EXPECT_EQ(DigitStrips::markGlyph(s, StatusMark::Error), t.error);
    }
}

// Every lit pixel of a strip lies in a glyph rectangle (a digit, a digit's point or a mark), and
// every glyph has lit pixels.
TEST_F(IndicatorTest, StripPixelsLieInsideTheirGlyphs)
{
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const Table& t = kTable[s - 1];
        std::vector<QRect> glyphs;
        // Each digit in the strip has its own point beside it, so ten digits give twenty
        // rectangles. In a failure message an even glyph number below 20 is digit g / 2 and an odd
        // one is that digit's point; 20, 21 and 22 are the minus, memory and error marks.
        for (int d = 0; d <= 9; ++d) {
            glyphs.emplace_back(t.stripDigitX + t.pitch * d, t.stripDigitY, t.digitW, t.digitH);
            glyphs.emplace_back(t.stripPointX + t.pitch * d, t.stripPointY, t.pointSide, t.pointSide);
        }
        glyphs.insert(glyphs.end(), {t.minus, t.memory, t.error});
        const QImage& strip = r.strip(s);
        std::vector<int> lit(glyphs.size(), 0);
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                if (transparent(strip.pixel(x, y)))
                    continue;
                bool inside = false;
                for (std::size_t g = 0; g < glyphs.size(); ++g) {
                    if (glyphs[g].contains(x, y)) {
                        inside = true;
                        ++lit[g];
                    }
                }
                EXPECT_TRUE(inside) << "lit pixel outside every glyph at (" << x << ", " << y << ")";
            }
        }
        // Without this a blank strip would pass, as it has no lit pixel that could lie outside a
        // glyph.
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            EXPECT_GT(lit[g], 0) << "glyph " << g << " is empty";
    }
}

// One segment geometry: an 8 covers every other digit, the digits all differ, and lit pixels
// are black (only their antialiased edges partly transparent).
TEST_F(IndicatorTest, DigitsComeFromOneSevenSegmentGeometry)
{
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const QImage& strip = r.strip(s);
        const QImage eight = strip.copy(DigitStrips::digitGlyph(s, 8));
        for (int d = 0; d <= 9; ++d) {
            const QImage glyph = strip.copy(DigitStrips::digitGlyph(s, d));
            // Comparing only with smaller digits meets each pair once.
            for (int e = 0; e < d; ++e)
                EXPECT_NE(glyph, strip.copy(DigitStrips::digitGlyph(s, e))) << d << " looks like " << e;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    const QRgb px = glyph.pixel(x, y);
                    if (transparent(px))
                        continue;
                    EXPECT_FALSE(transparent(eight.pixel(x, y))) << "digit " << d << " lights a pixel the 8 lacks";
                    // The OR of the three channels is 0 only when each of them is 0.
                    EXPECT_EQ(qRed(px) | qGreen(px) | qBlue(px), 0) << "lit pixels are black";
                }
            }
        }
    }
}

// The inactive segments are what eight 8s with points and all three marks give, recoloured.
TEST_F(IndicatorTest, InactiveBackgroundIsTheFullIndicatorRecoloured)
{
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        // Drawn without the inactive segments, so its alpha comes from the lit glyphs alone.
        const QImage all = draw("8.8.8.8.8.8.8.8.", s, -1, "1", true);
        const QImage& bg = r.inactiveBackground(s);
        int opaque = 0;
        for (int y = 0; y < bg.height(); ++y) {
            for (int x = 0; x < bg.width(); ++x) {
                const QRgb px = bg.pixel(x, y);
                // The shapes must agree down to the antialiased edges, hence equal alpha and not
                // merely lit against unlit.
                ASSERT_EQ(qAlpha(px), qAlpha(all.pixel(x, y))) << "at (" << x << ", " << y << ")";
                // The colour is compared only where a pixel is fully opaque; edge pixels are held
                // to their alpha alone.
                if (qAlpha(px) == 255) {
                    ++opaque;
                    EXPECT_EQ(QColor(px), QColor(145, 161, 131));
                }
            }
        }
        // Makes sure that the colour check above ran at least once.
        EXPECT_GT(opaque, 0);
    }
}

// One number to draw and what must light up for it. The expected places are listed by hand, so the
// test does not repeat the renderer's way of laying out the text.
struct Case
{
    const char* name;
    std::string text;
    int sign;
    std::string regM;
    bool error;
    std::vector<std::pair<int, int>> digits; // (place, digit)
    std::vector<int> points;                 // places with their point lit
    bool minus, memory, errorMark;
};

// Digits are set flush right, ending in place 7, and a text without a point lights the one after
// its last digit. In "12.5" the digits take places 5, 6 and 7 and the point belongs to the 2, in
// place 6. In ".5" the point is lit in place 6 though no digit stands there. With nine digits the
// first is lost. The memory mark goes by the text, so "0.0" lights it.
const std::vector<Case> kCases = {
    {"zero", "0", 1, "0", false, {{7, 0}}, {7}, false, false, false},
    {"negative zero", "0", -1, "0", false, {{7, 0}}, {7}, true, false, false},
    {"point inside", "12.5", 1, "0", false, {{5, 1}, {6, 2}, {7, 5}}, {6}, false, false, false},
    {"negative integer", "69", -1, "0", false, {{6, 6}, {7, 9}}, {7}, true, false, false},
    {"leading point", ".5", 1, "0", false, {{7, 5}}, {6}, false, false, false},
    {"comma is the point", "1,5", 1, "0", false, {{6, 1}, {7, 5}}, {6}, false, false, false},
    {"eight digits",
     "12345678",
     1,
     "0",
     false,
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}},
     {7},
     false,
     false,
     false},
    {"ninth digit falls off",
     "123456789",
     1,
     "0",
     false,
     {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}},
     {7},
     false,
     false,
     false},
    {"other characters skipped", "1a-2", 1, "0", false, {{6, 1}, {7, 2}}, {7}, false, false, false},
    {"memory holds a fraction", "7", 1, "0.5", false, {{7, 7}}, {7}, false, true, false},
    {"memory holds an integer", "7", 1, "124", false, {{7, 7}}, {7}, false, true, false},
    {"memory zero text only", "7", 1, "0.0", false, {{7, 7}}, {7}, false, true, false},
    {"error",
     "12345678",
     -1,
     "3",
     true,
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}},
     {7},
     true,
     true,
     true},
    {"blink keeps the marks", "", -1, "2", true, {}, {}, true, true, true},
    {"blink without marks is blank", "", 1, "0", false, {}, {}, false, false, false},
};

TEST_F(IndicatorTest, ExamplesByPixels)
{
    for (const Case& c : kCases) {
        for (int s = 1; s <= 3; ++s) {
            // Both backgrounds are tried because only the inactive segments reveal whether a glyph
            // replaces what lies beneath it.
            for (bool background : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", size " + std::to_string(s) +
                             (background ? ", inactive segments shown" : ""));
                Expected e(r, s, background);
                for (auto [place, d] : c.digits)
                    e.digit(place, d);
                for (int place : c.points)
                    e.point(place);
                if (c.minus)
                    e.minus();
                if (c.memory)
                    e.memory();
                if (c.errorMark)
                    e.error();
                EXPECT_SAME_PICTURE(draw(c.text, s, c.sign, c.regM, c.error, background), e.image());
            }
        }
    }
}

// The examples given with literal coordinates for size 1.
TEST_F(IndicatorTest, SizeOneCoordinates)
{
    const QImage strip = r.strip(1);
    const QImage zero = draw("0", 1);
    // Place 7 starts at x = 2 + 14 * 7 = 100 and its point at x = 13 + 14 * 7 = 111.
    EXPECT_EQ(zero.copy(100, 0, 10, 18), strip.copy(1, 0, 10, 18));
    EXPECT_EQ(zero.copy(111, 17, 2, 2), strip.copy(12, 17, 2, 2));

    const QImage twelve = draw("12.5", 1);
    // The 1 stands in place 5, at x = 2 + 14 * 5 = 72, and comes from x = 1 + 14 in the strip.
    EXPECT_EQ(twelve.copy(72, 0, 10, 18), strip.copy(1 + 14, 0, 10, 18));
    EXPECT_EQ(twelve.copy(86, 0, 10, 18), strip.copy(1 + 28, 0, 10, 18));
    EXPECT_EQ(twelve.copy(97, 17, 2, 2), strip.copy(12, 17, 2, 2));
    EXPECT_EQ(twelve.copy(100, 0, 10, 18), strip.copy(1 + 70, 0, 10, 18));
    // The area where a whole number has its point; here the point is lit after the 2 instead.
    const QImage nothing = twelve.copy(111, 17, 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(transparent(nothing.pixel(x, y))) << "no point after the 5";

    const QImage minus = draw("69", 1, -1);
    EXPECT_EQ(minus.copy(112, 8, 10, 2), strip.copy(141, 8, 10, 2));
    // The drawn indicator ends at x = 122; the rest of the picture stays see-through.
    const QImage full = draw("88888888", 1, -1, "1", true, true);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 122; x < full.width(); ++x)
            ASSERT_TRUE(transparent(full.pixel(x, y))) << x << ", " << y;
}

TEST_F(IndicatorTest, CommaDrawsWhatThePointDraws)
{
    // Size 4 is included, so the scaled drawing is covered as well.
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(draw("1,5", s), draw("1.5", s));
        EXPECT_EQ(draw("0,0003", s, -1, "2", false, true), draw("0.0003", s, -1, "2", false, true));
    }
}

TEST_F(IndicatorTest, SizeFourIsTheSizeThreeDrawingScaledToTheScreen)
{
    // The minus mark comes from the sign argument; the "-" in the text is skipped like other
    // characters that are neither digit nor point.
    const QImage four = draw("-12.5", 4, -1, "3", false, true, 1080);
    EXPECT_EQ(four.size(), QSize(675, 67));
    EXPECT_EQ(IndicatorRenderer::pictureSize(4, 1080), QSize(675, 67));
    const QImage three = draw("-12.5", 3, -1, "3", false, true);
    // Exact equality holds only for the same scaling mode and one single scaling step, starting
    // from the finished size 3 picture.
    EXPECT_EQ(four, three.scaled(675, 67, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    // The 5 in place 7 (x 198..217 at size 3) lands at x 334..366; the places on the left stay empty.
    const double f = 675.0 / 400.0;
    const QImage plain = draw("5", 4, 1, "0", false, false, 1080);
    int litInPlace7 = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (transparent(plain.pixel(x, y)))
                continue;
            // One pixel of slack on each side allows for smooth scaling, which spreads edges: 198
            // * 1.6875 = 334.1, so x may start at 333.
            EXPECT_GE(x, static_cast<int>(198 * f) - 1) << "lit pixel left of place 7";
            EXPECT_LE(x, static_cast<int>(228 * f) + 1) << "lit pixel right of the point of place 7";
            // Counts the digit without its point: the digit ends near x = 218 * 1.6875 = 367.9,
            // while the point starts near 220 * 1.6875 = 371.3.
            if (x <= static_cast<int>(218 * f))
                ++litInPlace7;
        }
    }
    EXPECT_GT(litInPlace7, 50);

    // Size 4 follows the screen height: the width is 5/8 of it and the height 1/16, rounded down.
    // 768 gives 480 by 48, and 1080 gives 675 by 67 (from 67.5).
    EXPECT_EQ(draw("1", 4, 1, "0", false, false, 768).size(), QSize(480, 48));
    EXPECT_EQ(IndicatorRenderer::pictureSize(1, 1080), QSize(190, 19));
    EXPECT_EQ(IndicatorRenderer::pictureSize(2, 1080), QSize(280, 28));
    EXPECT_EQ(IndicatorRenderer::pictureSize(3, 1080), QSize(400, 40));
}

TEST_F(IndicatorTest, SizesOutsideOneToFourAreClamped)
{
    EXPECT_EQ(draw("42", 0), draw("42", 1));
    EXPECT_EQ(draw("42", 7, 1, "0", false, false, 1080), draw("42", 4, 1, "0", false, false, 1080));
}

// Each call recomposes the whole picture: nothing of an earlier number survives.
TEST_F(IndicatorTest, EveryDrawStartsFromTheBackground)
{
    for (int s = 1; s <= 4; ++s) {
        for (bool background : {false, true}) {
            // Created anew in each round, so it has never drawn anything, whereas the fixture's
            // renderer has just lit every segment and mark.
            IndicatorRenderer fresh;
            draw("88888888", s, -1, "5", true, background);
            EXPECT_EQ(draw("3", s, 1, "0", false, background),
                      fresh.draw(calc::IndicatorValue{"3", false, false, false}, s, 1080, background));
        }
    }
}

TEST_F(IndicatorTest, PlaceOnTheWindow)
{
    struct P
    {
        int size, w, h, top;
        QPoint expected;
    };
    // The last four rows repeat the sizes with a negative top, which moves the indicator up by
    // that amount and leaves x alone: at size 1, 75 - 70 = 5.
    const P cases[] = {
        {1, 177, 319, 0, {27, 75}},   {2, 266, 479, 0, {42, 112}},    {3, 355, 639, 0, {56, 148}},
        {4, 599, 1079, 0, {95, 249}}, {1, 177, 319, -70, {27, 5}},    {2, 266, 479, -106, {42, 6}},
        {3, 355, 639, -141, {56, 7}}, {4, 599, 1079, -237, {95, 12}},
    };
    for (const P& c : cases)
        EXPECT_EQ(IndicatorRenderer::place(c.size, c.w, c.h, c.top), c.expected) << "size " << c.size;
}

} // namespace
