#include "FaceFixture.h"

#include "face/art/FaceArt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>

namespace calc::face::testing {
namespace {

using MouseOnFace = FaceFixture;

// Every key of every size, pressed at the keyboard's grid point through the window's own mouse events.
TEST_F(MouseOnFace, EveryGridPointPressesItsKeyInEverySize)
{
    for (int size = 1; size <= 4; ++size) {
        showAtSize(size);
        for (const auto& row : kGridKeys) {
            for (std::string_view key : row) {
                window->engine().LastKey.clear();
                const QPoint before = window->pos();
                click(key);
                EXPECT_EQ(window->engine().LastKey, key) << "size " << size;
                EXPECT_EQ(window->pos(), before);
                ASSERT_TRUE(window->pressedKey().has_value());
                EXPECT_EQ(window->pressedKey()->name, key);
            }
        }
    }
}

TEST_F(MouseOnFace, AComputationByMouse)
{
    showAtSize(2);
    clickAll("1 5 + 2 0 - 1 0 =");
    EXPECT_EQ(window->engine().RegX, "25");
    EXPECT_EQ(window->memoLog().lines().at(0), "15 + 20 =\u00A035");
    EXPECT_EQ(window->memoLog().lines().at(1), "35 - 10 =\u00A025");
}

TEST_F(MouseOnFace, KeyEdgesMapBackToTheReferenceFace)
{
    showAtSize(1);
    // Size 1: (10, 178) is (28, 508) on the reference face, inside "С"; (140, 300) is between keys.
    clickAll("5");
    window->engine().LastKey.clear();
    EXPECT_FALSE(window->Image1MouseDown(Qt::LeftButton, 10, 178));
    EXPECT_EQ(window->engine().LastKey, "С");
    window->Image1MouseUp(Qt::LeftButton, 10, 178);
    settle();
    EXPECT_TRUE(window->Image1MouseDown(Qt::LeftButton, 140, 300));
    window->Image1MouseUp(Qt::LeftButton, 140, 300);
    EXPECT_EQ(window->pressedKey()->name, "С"); // a miss keeps the last hit
}

TEST_F(MouseOnFace, APressBesideTheKeysDragsTheWindowKeepingThePressOffset)
{
    showAtSize(2);
    window->move(200, 100);
    const QPoint local(133, 250); // the display frame below the indicator
    const QPoint global = window->mapToGlobal(local);
    const QImage faceBefore = window->faceImage();
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &press);
    const QPoint to = global + QPoint(37, -21);
    QMouseEvent moveEvent(QEvent::MouseMove, local, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &moveEvent);
    EXPECT_EQ(window->pos(), QPoint(237, 79));
    QMouseEvent release(QEvent::MouseButtonRelease, local, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &release);
    QMouseEvent after(QEvent::MouseMove, local, to + QPoint(50, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &after);
    EXPECT_EQ(window->pos(), QPoint(237, 79));
    EXPECT_EQ(window->faceImage(), faceBefore);
    EXPECT_EQ(window->engine().LastKey, "");
}

TEST_F(MouseOnFace, TheRightButtonPressesNothingMovesNothingAndRestartsTheRepeatGuard)
{
    showAtSize(2);
    const QPoint p = keyPoint("7");
    EXPECT_FALSE(window->Image1MouseDown(Qt::RightButton, p.x(), p.y()));
    EXPECT_EQ(window->engine().LastKey, "");
    EXPECT_TRUE(window->bridge().repeatGuard().isActive());
    EXPECT_EQ(window->bridge().repeatGuard().interval(), 20);
}

TEST_F(MouseOnFace, TheSameKeyTwiceWithinTheGuardCountsOnce)
{
    showAtSize(2);
    const QPoint p = keyPoint("5");
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, p);
    const QImage afterFirst = window->faceImage();
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p); // the guard still runs
    EXPECT_TRUE(window->engine().KeyHit);
    EXPECT_EQ(window->faceImage(), afterFirst); // not drawn pressed again
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
    settle();
    EXPECT_EQ(window->engine().RegX, "5");
    click("6");
    EXPECT_EQ(window->engine().RegX, "56");
}

TEST_F(MouseOnFace, APressedKeyChangesPixelsOnlyInsideItsRectangle)
{
    for (int size : {1, 2, 4}) {
        showAtSize(size);
        settle();
        const QImage up = window->faceImage();
        const QImage shownUp = window->grab().toImage();
        for (std::string_view key : {"5", "С", "=", "П+"}) {
            const QPoint p = keyPoint(key);
            QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
            const QRect area = window->pressedKeyArea();
            const auto keyRect = *window->pressedKey();
            // The area is the key's rectangle on the face at this size.
            EXPECT_EQ(area, FaceArt::scaledArea(keyRect.left, keyRect.top, keyRect.right, keyRect.bottom,
                                                window->faceImage().size()));
            const QImage down = window->faceImage();
            int changed = 0;
            for (int y = 0; y < up.height(); ++y) {
                for (int x = 0; x < up.width(); ++x) {
                    if (up.pixel(x, y) == down.pixel(x, y))
                        continue;
                    ++changed;
                    ASSERT_TRUE(area.contains(x, y)) << key << " size " << size << " at " << x << "," << y;
                }
            }
            EXPECT_GT(changed, area.width() * area.height() / 10) << key << " size " << size;

            // On the window itself only the key and the indicator change.
            settle();
            const QImage shownDown = window->grab().toImage();
            for (int y = 0; y < shownUp.height(); ++y) {
                for (int x = 0; x < shownUp.width(); ++x) {
                    if (shownUp.pixel(x, y) == shownDown.pixel(x, y))
                        continue;
                    ASSERT_TRUE(area.contains(x, y) || window->indicatorRect().contains(x, y))
                        << key << " size " << size << " at " << x << "," << y;
                }
            }

            QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
            EXPECT_EQ(window->faceImage(), up) << key << " comes up again";
            click("С");
        }
    }
}

TEST_F(MouseOnFace, WithKeyDownOffTheFaceNeverChangesButKeysWork)
{
    setOptions([](FaceSettings& s) { s.engine.keyDown = false; });
    showAtSize(2);
    const QImage up = window->faceImage();
    const QPoint p = keyPoint("7");
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(window->faceImage(), up);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
    settle();
    EXPECT_EQ(window->engine().RegX, "7");
    // A release without a hit leaves the face alone too.
    window->Image1MouseUp(Qt::LeftButton, 0, 0);
    EXPECT_EQ(window->faceImage(), up);
}

TEST_F(MouseOnFace, BuffObmCopiesTheResultOnEveryLeftRelease)
{
    setOptions([](FaceSettings& s) { s.engine.buffObm = true; });
    showAtSize(2);
    clickAll("1 2 / 8 =");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1.5"));
    clickAll("/-/");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-1.5"));
}

TEST_F(MouseOnFace, TheIndicatorShowsTheNumberAfterTheBlink)
{
    showAtSize(2);
    const QImage blank = window->indicatorImage();
    const QPoint p = keyPoint("7");
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(window->bridge().blinkTimer().isActive());
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
    // The real blink timer expires and draws the 7.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->bridge().blinkTimer().isActive(); }, 5000));
    EXPECT_NE(window->indicatorImage(), blank);
    IndicatorRenderer reference;
    EXPECT_EQ(window->indicatorImage(), reference.draw("7", 1, "0", false, 2, 1080, true));
    EXPECT_EQ(window->indicatorRect(), QRect(IndicatorRenderer::place(2, 266, 479, 0), QSize(280, 28)));
}

} // namespace
} // namespace calc::face::testing
