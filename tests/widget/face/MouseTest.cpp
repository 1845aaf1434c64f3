/*
 * Presses, drags and releases on the calculator face and checks which key was hit, what the engine
 * computed and which pixels changed. Input comes in three ways: QTest clicks and the click
 * helpers, the direct pressAt and releaseAt calls, and hand-made mouse events where the global
 * position or time stamp matters. Results are read from the state, the log, the clipboard and
 * pictures of face, window and indicator. A number may appear on the indicator only after a blink
 * timer, and a quick second press of the same key can be dropped, so several tests wait or clear
 * between steps.
 */
#include "support/ProgramFixture.h"

#include "face/art/FaceArt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>

namespace calc::face::testing {
namespace {

using MouseOnFace = FaceFixture;

// Every key of every size, pressed at the keyboard's grid point through the window's own mouse events.
TEST_F(MouseOnFace, EveryGridPointPressesItsKeyInEverySize)
{
    for (int size = 1; size <= 4; ++size) {
        showAtSize(size);
        for (const auto& row : kGridKeys) {
            for (const Key gridKey : row) {
                const std::string_view key = keyName(gridKey);
                // A new spy for each key, so a count of 1 means this click alone and its arguments
                // are always at index 0.
                QSignalSpy pressed(window, &CalcWindow::facePressed);
                const QPoint before = window->pos();
                click(key);
                ASSERT_EQ(pressed.count(), 1);
                EXPECT_EQ(pressed.at(0).at(1).value<std::optional<Key>>(), keyFromName(key)) << "size " << size;
                EXPECT_EQ(state().lastKey, keyFromName(key)) << "size " << size;
                // A press beside the keys drags the window, so an unmoved window also confirms
                // that the press hit a key.
                EXPECT_EQ(window->pos(), before);
                // Has to stop the test on failure, since the next line dereferences the optional.
                ASSERT_TRUE(pressedKey().has_value());
                EXPECT_EQ(pressedKey()->key, gridKey);
            }
        }
    }
}

TEST_F(MouseOnFace, AComputationByMouse)
{
    showAtSize(2);
    clickAll("1 5 + 2 0 - 1 0 =");
    EXPECT_EQ(state().regX, "25");
    // The "-" finishes the running sum before it starts the next one, so one chain gives two log
    // lines: 15 + 20 = 35, then 35 - 10 = 25. A no-break space follows the equals sign.
    EXPECT_EQ(memoLog().lines().at(0), "15 + 20 =\u00A035");
    EXPECT_EQ(memoLog().lines().at(1), "35 - 10 =\u00A025");
}

TEST_F(MouseOnFace, KeyEdgesMapBackToTheReferenceFace)
{
    showAtSize(1);
    // Size 1: (10, 178) is (28, 508) on the reference face, inside "С"; (140, 300) is between keys.
    clickAll("5");
    // pressAt answers false for a hit and true for a left press beside the keys. The "5" before it
    // makes sure that Clear as the last key comes from this press.
    EXPECT_FALSE(pressAt(Qt::LeftButton, 10, 178));
    EXPECT_EQ(state().lastKey, Key::Clear);
    releaseAt(Qt::LeftButton, 10, 178);
    settle();
    EXPECT_TRUE(pressAt(Qt::LeftButton, 140, 300));
    releaseAt(Qt::LeftButton, 140, 300);
    EXPECT_EQ(pressedKey()->key, Key::Clear); // a miss keeps the last hit
}

TEST_F(MouseOnFace, APressBesideTheKeysDragsTheWindowKeepingThePressOffset)
{
    showAtSize(2);
    window->move(200, 100);
    // A drag is told by global positions: the move events keep this same local point while the
    // global one changes, so the shift must come from the difference between the global points.
    const QPoint local(133, 250); // the display frame below the indicator
    const QPoint global = window->mapToGlobal(local);
    const QImage faceBefore = faceImage();
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    const QPoint to = global + QPoint(37, -21);
    QMouseEvent moveEvent(QEvent::MouseMove, local, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &moveEvent);
    // The window moves by exactly the pointer's (37, -21): 200 + 37 = 237 and 100 - 21 = 79. The
    // press point stays under the pointer.
    EXPECT_EQ(window->pos(), QPoint(237, 79));
    QMouseEvent release(QEvent::MouseButtonRelease, local, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    // A further move with no button held: if the release had not ended the drag, the window would
    // go another 50 pixels each way.
    QMouseEvent after(QEvent::MouseMove, local, to + QPoint(50, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &after);
    EXPECT_EQ(window->pos(), QPoint(237, 79));
    EXPECT_EQ(faceImage(), faceBefore);
    EXPECT_EQ(state().lastKey, std::nullopt);
}

TEST_F(MouseOnFace, TheRightButtonPressesNothingMovesNothingAndRestartsTheRepeatGuard)
{
    showAtSize(2);
    const QPoint p = keyPoint("7");
    // pressAt takes its y from the top of the face while keyPoint gives window coordinates, hence
    // faceTop() is subtracted.
    EXPECT_FALSE(pressAt(Qt::RightButton, p.x(), p.y() - faceTop()));
    EXPECT_EQ(state().lastKey, std::nullopt);
    // The right press starts the guard although it counts as no key. The wait below runs the event
    // loop so that the timer can expire; its 20000 ms is an upper limit, not a fixed delay.
    EXPECT_TRUE(calculator().repeatGuard().isActive());
    // The guard runs out by itself; the same key then counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calculator().repeatGuard().isActive(); }, 20000));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(state().lastKey, Key::Digit7);
}

// A left press or release on a key with the time stamp the window system gave it.
void sendStamped(QWidget* window, QEvent::Type type, const QPoint& at, quint64 time)
{
    // By Qt's convention the held buttons of a release no longer include the button being
    // released.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window, &event);
}

// The guard measures the presses' own time stamps, not when they are handled: here every press
// is handled at once, the guard's timer never runs out between them.
TEST_F(MouseOnFace, TheSameKeyTwiceWithinTheGuardCountsOnceByTheEventsTimes)
{
    struct Case
    {
        quint64 gap;
        const char* regX;
    };
    // The limit lies at 20 ms: a gap of 20 still counts as a second press and gives "55", a gap of
    // 19 is a bounce and gives "5".
    const Case cases[] = {{60, "55"}, {20, "55"}, {19, "5"}, {10, "5"}, {0, "5"}};
    showAtSize(2);
    const QPoint p = keyPoint("5");
    quint64 time = 100000;
    for (const Case& c : cases) {
        click("С");
        // Each case starts a full second after the one before, so the stamps of one case cannot
        // fall within the guard of another.
        time += 1000;
        sendStamped(window, QEvent::MouseButtonPress, p, time);
        sendStamped(window, QEvent::MouseButtonRelease, p, time + 1);
        const QImage afterFirst = faceImage();
        // With a gap of 0 this press is stamped one millisecond before the release that was sent
        // ahead of it. Stamps out of order must also count as a bounce.
        sendStamped(window, QEvent::MouseButtonPress, p, time + c.gap);
        // A dropped press still counts as a hit on a key, so it does not turn into a drag of the
        // window.
        EXPECT_TRUE(keyHit());
        if (std::string_view(c.regX) == "5") {
            EXPECT_EQ(faceImage(), afterFirst) << "a bounce is not drawn pressed again";
        }
        sendStamped(window, QEvent::MouseButtonRelease, p, time + c.gap + 1);
        EXPECT_EQ(state().regX, c.regX) << "presses " << c.gap << " ms apart";
    }
    // A bounce of a key stops no other key.
    sendStamped(window, QEvent::MouseButtonPress, keyPoint("6"), time + 5);
    // The last case left "5" on the register at time 105000. The "6" comes 5 ms later, well inside
    // the guard, and still counts.
    EXPECT_EQ(state().regX, "56");
}

TEST_F(MouseOnFace, APressedKeyChangesPixelsOnlyInsideItsRectangle)
{
    for (int size : {1, 2, 4}) {
        showAtSize(size);
        // Any blink left from before has to finish first, because both pictures are the reference
        // for the four keys that follow.
        settle();
        const QImage up = faceImage();
        const QImage shownUp = window->grab().toImage();
        for (std::string_view key : {"5", "С", "=", "П+"}) {
            const QPoint p = keyPoint(key);
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
            // Read while the button is held, together with the key's rectangle, as both belong to
            // the current press.
            const QRect area = pressedKeyArea();
            const auto keyRect = *pressedKey();
            // The area is the key's rectangle on the face at this size.
            EXPECT_EQ(area, FaceArt::scaledArea(keyRect.left, keyRect.top, keyRect.right, keyRect.bottom,
                                                faceImage().size()));
            const QImage down = faceImage();
            int changed = 0;
            for (int y = 0; y < up.height(); ++y) {
                for (int x = 0; x < up.width(); ++x) {
                    if (up.pixel(x, y) == down.pixel(x, y))
                        continue;
                    ++changed;
                    ASSERT_TRUE(area.contains(x, y)) << key << " size " << size << " at " << x << "," << y;
                }
            }
            // The key must visibly change, not just by a stray pixel: more than a tenth of its
            // area. For an area of 40 x 30 that means over 120 pixels.
            EXPECT_GT(changed, area.width() * area.height() / 10) << key << " size " << size;

            // On the window itself only the key and the indicator change.
            settle();
            const QImage shownDown = window->grab().toImage();
            for (int y = 0; y < shownUp.height(); ++y) {
                for (int x = 0; x < shownUp.width(); ++x) {
                    if (shownUp.pixel(x, y) == shownDown.pixel(x, y))
                        continue;
                    // The window picture also shows the number just typed, so the indicator's
                    // rectangle is allowed here besides the key.
                    ASSERT_TRUE(area.contains(x, y) || indicatorRect().contains(x, y))
                        << key << " size " << size << " at " << x << "," << y;
                }
            }

            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
            EXPECT_EQ(faceImage(), up) << key << " comes up again";
            // Clears the number so that the next key starts again from an empty register.
            click("С");
        }
    }
}

TEST_F(MouseOnFace, WithKeyDownOffTheFaceNeverChangesButKeysWork)
{
    setOptions([](FaceSettings& s) { s.engine.keyDown = false; });
    showAtSize(2);
    const QImage up = faceImage();
    const QPoint p = keyPoint("7");
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(faceImage(), up);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
    settle();
    // The option affects the drawing alone; the press still enters its digit.
    EXPECT_EQ(state().regX, "7");
    // A release without a hit leaves the face alone too.
    releaseAt(Qt::LeftButton, 0, 0);
    EXPECT_EQ(faceImage(), up);
}

TEST_F(MouseOnFace, BuffObmCopiesTheResultOnEveryLeftRelease)
{
    setOptions([](FaceSettings& s) { s.engine.copyResultToClipboard = true; });
    showAtSize(2);
    clickAll("1 2 / 8 =");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1.5"));
    clickAll("/-/");
    // The sign change copies again without an "=": it is the release that copies, not the end of a
    // computation.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-1.5"));
}

TEST_F(MouseOnFace, WithoutBuffObmAReleaseLeavesTheClipboardAlone)
{
    setOptions([](FaceSettings& s) { s.engine.copyResultToClipboard = false; });
    showAtSize(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    clickAll("1 2 / 8 = /-/");
    // regX has no minus although the sign key was pressed, because the sign is held apart in
    // signX.
    EXPECT_EQ(state().regX, "1.5");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("another program's text"));
}

TEST_F(MouseOnFace, TheIndicatorShowsTheNumberAfterTheBlink)
{
    showAtSize(2);
    // The indicator before the press, to show below that the digit really changed it.
    const QImage blank = indicatorImage();
    const QPoint p = keyPoint("7");
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    // The press itself starts the blink, so the timer already runs before the button is released.
    EXPECT_TRUE(calculator().blinkTimer().isActive());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
    // The real blink timer expires and draws the 7.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calculator().blinkTimer().isActive(); }, 5000));
    EXPECT_NE(indicatorImage(), blank);
    IndicatorRenderer reference;
    // Compared with a separately drawn "7", with inactive segments on in the last argument, so
    // that a wrong digit cannot pass as a mere change.
    EXPECT_EQ(indicatorImage(), reference.draw(IndicatorValue{"7", false, false, false}, 2, 1080, true));
    EXPECT_EQ(indicatorRect(), QRect(IndicatorRenderer::place(2, 266, 479, 0), QSize(280, 28)));
}

TEST_F(MouseOnFace, WithoutBlinkTheIndicatorShowsTheNumberAtOnce)
{
    setOptions([](FaceSettings& s) { s.engine.blink = false; });
    showAtSize(2);
    const QPoint p = keyPoint("7");
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_FALSE(calculator().blinkTimer().isActive());
    IndicatorRenderer reference;
    // Checked while the button is still held: with the blink off the digit is drawn by the press,
    // with no timer or release needed.
    EXPECT_EQ(indicatorImage(), reference.draw(IndicatorValue{"7", false, false, false}, 2, 1080, true));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
}

} // namespace
} // namespace calc::face::testing
