// The face on a screen with two device pixels to each window pixel.
#include "support/ProgramFixture.h"

#include "face/art/FaceArt.h"
#include "face/art/FaceRender.h"

#include <QPixmap>
#include <QTest>

#include <cstdlib>

namespace calc::face::testing {
namespace {

// Set before the application starts, as a user's environment sets it.
[[maybe_unused]] const bool kScaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

constexpr qreal kRatio = 2.0;

QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The artwork drawn directly at the device size, as the program draws a face made at run time.
QImage nativeFace(QSize logical)
{
    return FaceArt::drawnFace(FaceArt::Look::Up, logical * 2);
}

// Each window pixel's colour repeated over its 2 x 2 device pixels: what a picture made for the
// window's pixels would look like.
QImage doubled(QSize logical)
{
    const QImage once = renderFace(artworkSvg(QStringLiteral(":/face/face.svg")), logical);
    return premultiplied(once.scaled(logical * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// True when some 2 x 2 block of the area holds more than one colour: detail finer than a window pixel.
bool hasDeviceDetail(const QImage& image, const QRect& area)
{
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                return true;
        }
    return false;
}

class HighResolutionFace : public FaceFixture
{
protected:
    void showForm(int size, bool noKeyboard, bool onlyDisplay)
    {
        setOptions([&](FaceSettings& s) {
            s.noKeyboard = noKeyboard;
            s.onlyDisplay = onlyDisplay;
            s.engine.extendedKeys = true;
            s.activityMark = true;
            s.windowButtons = true;
        });
        showAtSize(size);
        settle();
    }

    // Window pixels covered by something laid over the face: the indicator and the controls.
    QList<QRect> coveredAreas() const
    {
        QList<QRect> covered = {indicatorRect()};
        for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                covered.append(child->geometry());
        return covered;
    }
};

TEST_F(HighResolutionFace, TheFaceIsTheArtworkDrawnAtTheDevicePixelsInEverySizeAndForm)
{
    struct Form
    {
        const char* name;
        bool noKeyboard;
        bool onlyDisplay;
    };
    const Form forms[] = {{"full", false, false}, {"no keyboard", true, false}, {"indicator only", false, true}};
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        const FaceLayout layout = computeLayout(size, 1080);
        const QSize logical(layout.width, layout.height);
        const QImage native = premultiplied(nativeFace(logical));
        const QImage coarse = doubled(logical);
        ASSERT_NE(native, coarse) << "size " << size;
        for (const Form& form : forms) {
            SCOPED_TRACE(::testing::Message() << "size " << size << ", " << form.name);
            showForm(size, form.noKeyboard, form.onlyDisplay);
            ASSERT_EQ(window->devicePixelRatioF(), kRatio);
            EXPECT_EQ(window->size().width(), logical.width()) << "the window keeps its size in window pixels";

            const QImage face = faceImage();
            EXPECT_EQ(face.devicePixelRatio(), kRatio);
            EXPECT_EQ(premultiplied(face), native);

            // What the window paints: outside the indicator and the controls, every device pixel
            // of the native drawing, the part of the face the form shows; painted from the face
            // as it is held while the program waits, packed in bands.
            ASSERT_TRUE(QTest::qWaitFor([&] { return facePacked(); }, 5000)) << "the drawn face was not packed";
            const QImage shown = premultiplied(window->grab().toImage());
            ASSERT_EQ(shown.size(), window->size() * 2);
            const QList<QRect> covered = coveredAreas();
            const int top = faceTop() * 2;
            int compared = 0;
            int differing = 0;
            for (int y = 0; y < shown.height(); ++y) {
                const int fy = y - top;
                if (fy < 0 || fy >= native.height())
                    continue;
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint windowPixel(x / 2, y / 2);
                    if (std::any_of(covered.begin(), covered.end(),
                                    [&](const QRect& r) { return r.contains(windowPixel); }))
                        continue;
                    ++compared;
                    if (qRgb(qRed(shown.pixel(x, y)), qGreen(shown.pixel(x, y)), qBlue(shown.pixel(x, y))) !=
                        qRgb(qRed(native.pixel(x, fy)), qGreen(native.pixel(x, fy)), qBlue(native.pixel(x, fy))))
                        ++differing;
                }
            }
            EXPECT_GT(compared, shown.width() * 4);
            EXPECT_EQ(differing, 0);

            // The indicator is drawn at the device pixels too: its segments' edges fall between
            // the device pixels of one window pixel.
            const QImage indicator = indicatorImage();
            EXPECT_EQ(indicator.devicePixelRatio(), kRatio);
            EXPECT_EQ(indicator.size(), indicatorRect().size() * 2);
        }
    }
}

// The window's shape follows the face's own device pixels: every pixel of the body is shown and
// every see-through white one is not, a step finer than the shape set in window pixels.
TEST_F(HighResolutionFace, TheWindowsShapeIsSetInDevicePixels)
{
    for (int size : {1, 2, 4}) {
        SCOPED_TRACE(::testing::Message() << "size " << size);
        showForm(size, false, false);
        ASSERT_FALSE(desktop.deviceShape.empty());
        QRegion shape;
        for (const platform::ScreenRect& r : desktop.deviceShape)
            shape += QRect(r.x, r.y, r.width, r.height);
        const QImage face = premultiplied(faceImage());
        QList<QRect> buttons;
        for (PictureControl* b : {stayOnTopButton(), minimizeButton()})
            buttons.append(QRect(b->geometry().topLeft() * 2, b->size() * 2));
        int wrong = 0;
        int finer = 0;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                const QPoint p(x, y + faceTop() * 2);
                if (std::any_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return b.contains(p); }))
                    continue;
                const bool body = face.pixel(x, y) != 0xffffffff;
                if (shape.contains(p) != body)
                    ++wrong;
                if (shape.contains(p) != window->mask().contains(QPoint(p.x() / 2, p.y() / 2)))
                    ++finer;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(finer, 0) << "the shape is no finer than the window's pixels";
    }
}

TEST_F(HighResolutionFace, ThePressedKeyIsDrawnAtTheDevicePixels)
{
    for (int size : {2, 4}) {
        SCOPED_TRACE(::testing::Message() << "size " << size);
        showForm(size, false, false);
        const QImage up = faceImage();
        const QPoint p = keyPoint("5");
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
        const QRect area = pressedKeyArea();
        const KeyRect k = *pressedKey();
        EXPECT_EQ(area, FaceArt::scaledArea(k.left, k.top, k.right, k.bottom, up.size()));
        const QImage down = premultiplied(faceImage());
        const QImage nativeDown = premultiplied(FaceArt::drawnFace(FaceArt::Look::Down, up.size()));
        EXPECT_EQ(down.copy(area), nativeDown.copy(area));
        EXPECT_NE(down.copy(area), premultiplied(up).copy(area));
        EXPECT_TRUE(hasDeviceDetail(down, area));

        // On the window: the pressed key's device pixels.
        const QImage shown = premultiplied(window->grab().toImage());
        const QRect onWindow = area.translated(0, faceTop() * 2);
        EXPECT_EQ(shown.copy(onWindow), down.copy(area));

        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_EQ(faceImage(), up);
        click("С");
    }
}

TEST_F(HighResolutionFace, TheIndicatorAndTheSmallPicturesHaveDeviceDetail)
{
    showForm(2, false, false);
    clickAll("С 8 8 8 . 8 П+");
    const QImage indicator = premultiplied(indicatorImage());
    EXPECT_TRUE(hasDeviceDetail(indicator, indicator.rect()));
    for (PictureControl* c :
         {fButton(false), angleSwitch(false), activityMark(), stayOnTopButton(), minimizeButton()}) {
        SCOPED_TRACE(c->objectName().toStdString());
        const QImage picture = premultiplied(c->picture());
        EXPECT_EQ(c->picture().devicePixelRatio(), kRatio);
        EXPECT_EQ(picture.size(), c->size() * 2);
        // The minimize glyph is whole-pixel bars by design; the others have round and slanted edges.
        if (c != minimizeButton()) {
            EXPECT_TRUE(hasDeviceDetail(picture, picture.rect()));
        }
    }
}

// The labels of the fixed sizes have pictures made for window pixels: here they are text drawn
// at the device pixels instead, as sharp as the face under them.
TEST_F(HighResolutionFace, TheFunctionLabelsAreDrawnAtTheDevicePixels)
{
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        SCOPED_TRACE(::testing::Message() << "size " << size);
        showForm(size, false, false);
        const QImage shown = premultiplied(window->grab().toImage());
        for (int i = 0; i < kFunctionLabelCount; ++i) {
            const FaceLabel* l = functionLabel(static_cast<FunctionLabel>(i));
            ASSERT_TRUE(l->isVisible());
            EXPECT_FALSE(l->showsTextPicture()) << l->text().toStdString();
            const QRect onWindow(l->pos() * 2, l->size() * 2);
            EXPECT_TRUE(hasDeviceDetail(shown, onWindow)) << l->text().toStdString();
        }
    }
}

} // namespace
} // namespace calc::face::testing
