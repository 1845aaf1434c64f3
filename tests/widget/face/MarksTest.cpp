/*
 * Runs the calculator window through FaceFixture and checks what surrounds the keys: function
 * labels, F button, angle switch, strip marks, window buttons, activity mark, log panel, memory
 * label and the hover face. A test sets options and usually a size, acts by mouse, key or direct
 * call, then compares visibility, colour, text, place or painted pixels with fixed values.
 * Options, F mode and angle unit carry over from step to step within a test, so the steps depend
 * on their order. Where a widget's rectangle says too little, paintedBox renders the label alone
 * and finds the pixels it really covers.
 */
#include "support/ProgramFixture.h"

#include "face/FaceControls.h"
#include "log/ui/LogPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QSignalSpy>

namespace calc::face::testing {
namespace {

using Marks = FaceFixture;

QColor colourOf(const FaceLabel* label)
{
    return label->textColour();
}

TEST_F(Marks, ExtendedKeysHiddenUntilShowBtnF)
{
    showAtSize(2);
    // The cast from int needs the FunctionLabel values to run without gaps from 0 to
    // kFunctionLabelCount - 1; a gap would ask for a label that does not exist.
    for (int i = 0; i < kFunctionLabelCount; ++i)
        EXPECT_FALSE(isShown(functionLabelObjectName(static_cast<FunctionLabel>(i))));
    // The F button and the angle switch are each two widgets, one for each state: false is F mode
    // off or degrees, true is F mode on or radians. Without the extended keys neither of a pair
    // shows.
    for (bool b : {false, true}) {
        EXPECT_FALSE(fButton(b)->isVisible());
        EXPECT_FALSE(angleSwitch(b)->isVisible());
    }
    // Without the extended keys the F button does nothing.
    router().pressFButton();
    EXPECT_FALSE(state().fMode);

    // The option is changed while the window is already up, so the labels must appear without a
    // new showAtSize.
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const FaceLabel* l = functionLabel(static_cast<FunctionLabel>(i));
        EXPECT_TRUE(l->isVisible());
        // Grey is the colour of a label while F mode is off; the next test covers the other
        // colours.
        EXPECT_EQ(colourOf(l), QColor(128, 128, 128));
    }
    // From here one widget of each pair shows, the one for the present state. Both states are
    // still off, so it is the false one.
    EXPECT_TRUE(fButton(false)->isVisible());
    EXPECT_FALSE(fButton(true)->isVisible());
    EXPECT_TRUE(angleSwitch(false)->isVisible());
    EXPECT_FALSE(angleSwitch(true)->isVisible());
}

TEST_F(Marks, TheFButtonAndArcColourTheLabels)
{
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    showAtSize(2);
    // The click has to go to fButton(false), the widget showing while F mode is off. Afterwards
    // the pair swaps, so a later click must pick its widget by the new state.
    QTest::mouseClick(fButton(false), Qt::LeftButton);
    EXPECT_TRUE(state().fMode);
    EXPECT_TRUE(fButton(true)->isVisible());
    EXPECT_FALSE(fButton(false)->isVisible());
    // One label from each group checked below: a plain function, the arc prefix and a
    // trigonometric function. F mode alone paints them the same blue.
    EXPECT_EQ(colourOf(functionLabel(FunctionLabel::LN)), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(functionLabel(FunctionLabel::Arc)), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(functionLabel(FunctionLabel::Sin)), QColor(0, 0, 255));

    click("0"); // arc: the repaint the pressed key brings colours the labels
    EXPECT_TRUE(state().arcMode);
    EXPECT_EQ(colourOf(functionLabel(FunctionLabel::Arc)), QColor(255, 0, 0));
    // The arc prefix has two reds: bright (255, 0, 0) for its own label and dark (128, 0, 0) for
    // the four functions it changes. RND, which it does not touch, stays blue.
    for (FunctionLabel trig : {FunctionLabel::Sin, FunctionLabel::Cos, FunctionLabel::Tg, FunctionLabel::CTG})
        EXPECT_EQ(colourOf(functionLabel(trig)), QColor(128, 0, 0));
    EXPECT_EQ(colourOf(functionLabel(FunctionLabel::RND)), QColor(0, 0, 255));

    click("5"); // any other key ends the F mode
    EXPECT_FALSE(state().fMode);
    // Arc goes straight from red to grey, not back to blue: the "5" ended F mode, and with it the
    // colouring of the prefix.
    EXPECT_EQ(colourOf(functionLabel(FunctionLabel::Arc)), QColor(128, 128, 128));
    EXPECT_TRUE(fButton(false)->isVisible());

    // The right button on the F button does nothing; the E state refuses the F mode.
    QTest::mouseClick(fButton(false), Qt::RightButton);
    EXPECT_FALSE(state().fMode);
    // The clear key first removes the 5 typed above, then 1 / 0 raises the error. The ASSERT that
    // follows is the precondition: without the error flag the refused click would prove nothing.
    clickAll("С 1 / 0 =");
    ASSERT_TRUE(state().errorFlag);
    QTest::mouseClick(fButton(false), Qt::LeftButton);
    EXPECT_FALSE(state().fMode);
}

TEST_F(Marks, TheSwitchTogglesTheAngleUnitEvenWithoutTheExtendedKeys)
{
    showAtSize(2);
    // The router is called directly because the switch is hidden at this point and could not take
    // a click.
    router().pressAngleSwitch();
    EXPECT_TRUE(state().radians);
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    // The switch appears already in its radians form, since the unit was changed while it was
    // hidden. A click on that form then goes back to degrees.
    EXPECT_TRUE(angleSwitch(true)->isVisible());
    EXPECT_FALSE(angleSwitch(false)->isVisible());
    QTest::mouseClick(angleSwitch(true), Qt::LeftButton);
    EXPECT_FALSE(state().radians);
    EXPECT_TRUE(angleSwitch(false)->isVisible());
}

TEST_F(Marks, StripMarksStandInWhenTheKeysAreCutOff)
{
    showAtSize(2);
    // Looked up by object name, as for the other marks expected to be hidden, whereas
    // stripMarkAngle() is used once the mark should be there.
    EXPECT_FALSE(isShown(QStringLiteral("stripMarkAngle")));
    // Without the extended keys the no-keyboard form still shows the angle unit.
    setOptions([](FaceSettings& s) { s.noKeyboard = true; });
    EXPECT_TRUE(stripMarkAngle()->isVisible());
    // The letter is "г" for degrees and changes to "р" once the switch is pressed.
    EXPECT_EQ(stripMarkAngle()->text(), QStringLiteral("г"));
    EXPECT_EQ(stripMarkAngle()->pos(), QPoint(29, 101));
    EXPECT_EQ(stripMarkAngle()->font().pixelSize(), pixelsForPoints(12));
    // No F mark in this form: the extended keys are off and F mode was not entered.
    EXPECT_FALSE(isShown(QStringLiteral("stripMarkF")));
    router().pressAngleSwitch();
    EXPECT_EQ(stripMarkAngle()->text(), QStringLiteral("р"));

    // Indicator only with the extended keys: button and switch hidden, F on the strip in F mode.
    setOptions([](FaceSettings& s) {
        // noKeyboard has to be taken back by hand, because settings made earlier in the test stay
        // in force.
        s.noKeyboard = false;
        s.onlyDisplay = true;
        s.engine.extendedKeys = true;
    });
    EXPECT_FALSE(fButton(false)->isVisible());
    // The radians widget is the one to check: the unit was switched above, so angleSwitch(false)
    // would be hidden anyway.
    EXPECT_FALSE(angleSwitch(true)->isVisible());
    // Called on the calculator itself, since the F button is hidden in this form.
    calculator().toggleFMode();
    EXPECT_TRUE(stripMarkF()->isVisible());
    // Indicator only, the face is moved up by 106 pixels, so a mark at y 128 on the full face
    // lands at -106 + 128 = 22 in the window. The angle mark below is moved alike: 101 becomes -5.
    EXPECT_EQ(stripMarkF()->pos(), QPoint(27, -106 + 128));
    EXPECT_EQ(stripMarkF()->textColour(), QColor(0, 0, 128));
    // "0" in F mode switches the arc prefix: the mark turns red, and navy again with a second "0".
    for (const bool arc : {true, false}) {
        // pressKey is used because the keys are cut off and cannot be clicked. keyFromName gives
        // an optional that is dereferenced unchecked, so the name has to be a known one.
        calculator().pressKey(*keyFromName("0"));
        settle();
        ASSERT_EQ(state().arcMode, arc);
        // Unlike the "5" in the label test, "0" leaves F mode on; if it ended, the mark would be
        // hidden and its colour would mean nothing.
        ASSERT_TRUE(state().fMode);
        EXPECT_EQ(stripMarkF()->textColour(), arc ? QColor(255, 0, 0) : QColor(0, 0, 128)) << "arc " << arc;
    }
    // The fixed place (29, -5) may put the top of the letter over the window's edge: the mark
    // then comes down just far enough to paint inside the window (checked below on its pixels).
    EXPECT_EQ(stripMarkAngle()->x(), 29);
    // The allowed range is -5 to -2: the fixed place itself, or at most three pixels lower.
    EXPECT_GE(stripMarkAngle()->y(), -106 + 101);
    EXPECT_LE(stripMarkAngle()->y(), -106 + 101 + 3);
}

// The box of the pixels a label really paints, in window pixels (empty when it paints none).
QRect paintedBox(FaceLabel* label)
{
    // The image starts transparent and the empty render flags leave out the widget's background
    // and children, so a pixel with any alpha was painted by the label itself.
    QImage img(label->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    label->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    // A null QRect united with another gives that other, so the first painted pixel sets the box
    // and later ones widen it. With no painted pixel the box stays empty, also after the
    // translation.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box.translated(label->pos());
}

TEST_F(Marks, TheStripMarksPaintInsideTheWindowAndBesideThePin)
{
    // Four sizes, two forms, two angle units and two marks: 32 boxes measured. The where text
    // names the failing one.
    for (int size = 1; size <= 4; ++size) {
        for (const bool indicatorOnly : {true, false}) {
            setOptions([indicatorOnly](FaceSettings& s) {
                s.engine.extendedKeys = true;
                s.onlyDisplay = indicatorOnly;
                // Exactly one of the two cut-off forms is on in each round, as the strip marks
                // stand in for keys that are missing.
                s.noKeyboard = !indicatorOnly;
            });
            showAtSize(size);
            // F mode outlives the round, so a plain toggle would switch it off again in every
            // second one and hide the F mark.
            if (!state().fMode)
                calculator().toggleFMode();
            // Two presses show both letters, whichever unit the round began with, and leave the
            // unit as it was for the next round.
            for (int unit = 0; unit < 2; ++unit) {
                router().pressAngleSwitch();
                QCoreApplication::processEvents();
                // The pin's geometry is in its parent's coordinates, which must be the window's
                // for the comparison with the painted box to hold.
                const QRect pin = stayOnTopButton()->geometry();
                ASSERT_TRUE(stayOnTopButton()->isVisible());
                for (FaceLabel* mark : {stripMarkAngle(), stripMarkF()}) {
                    ASSERT_TRUE(mark->isVisible()) << size;
                    const QRect box = paintedBox(mark);
                    const std::string where = "size " + std::to_string(size) +
                                              (indicatorOnly ? " indicator" : " no keys") + " " +
                                              mark->text().toStdString();
                    ASSERT_FALSE(box.isEmpty()) << where;
                    // The painted box is tested and not the label's geometry: the widget itself
                    // may stick out above the window, as with y = -5 in the test before, while its
                    // letter lies wholly inside.
                    EXPECT_TRUE(window->rect().contains(box)) << where;
                    EXPECT_FALSE(box.intersects(pin)) << where;
                }
            }
        }
    }
}

TEST_F(Marks, EachExponentTouchesItsBase)
{
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    for (int size = 1; size <= 4; ++size) {
        showAtSize(size);
        for (const auto& [base, part] :
             {std::pair{FunctionLabel::X21, FunctionLabel::X22}, std::pair{FunctionLabel::X, FunctionLabel::XY},
              std::pair{FunctionLabel::E, FunctionLabel::Ex}}) {
            // Both boxes are in window pixels, so two separate labels can be compared directly.
            // Their widget rectangles would not do, because the empty margin round a letter would
            // hide a gap.
            const QRect b = paintedBox(functionLabel(base));
            const QRect p = paintedBox(functionLabel(part));
            const std::string where = "size " + std::to_string(size) + " " + functionLabel(part)->text().toStdString();
            // Right of the base, no more than a pixel of air between them...
            EXPECT_GE(p.left(), b.left() + 1) << where;
            // QRect::right() is the last column inside, hence the - 1. With b.right() 40 and
            // p.left() 42 the result is 1, one empty column, still allowed. A negative result
            // means the boxes overlap, which passes too.
            EXPECT_LE(p.left() - b.right() - 1, 1) << where;
            // ...raised: its bottom above the base's bottom, and the boxes meet (or a pixel apart).
            EXPECT_LT(p.bottom(), b.bottom()) << where;
            EXPECT_LT(p.top(), b.top()) << where;
            // The same count for rows: how many lie empty between the exponent's bottom and the
            // base's top. Any overlap in height gives a negative number and passes.
            EXPECT_LE(b.top() - p.bottom() - 1, 1) << where;
        }
    }
}

TEST_F(Marks, ActivityMarkAndWindowButtons)
{
    showAtSize(2);
    EXPECT_FALSE(activityMark()->isVisible());
    EXPECT_TRUE(stayOnTopButton()->isVisible());
    EXPECT_EQ(stayOnTopButton()->geometry(), QRect(6, 6, 16, 16));
    // The two buttons mirror each other: the window is 266 wide, so this one starts at 244 and
    // ends 6 pixels before the right edge, just as the other starts 6 from the left.
    EXPECT_EQ(minimizeButton()->geometry(), QRect(266 - 22, 6, 16, 16));
    EXPECT_EQ(stayOnTopButton()->state(), 0);
    QTest::mouseClick(stayOnTopButton(), Qt::LeftButton); // flips the stay-on-top command
    EXPECT_TRUE(action(Command::StayOnTop)->isChecked());
    EXPECT_EQ(stayOnTopButton()->state(), 1);
    // The right button must leave the command checked; a second flip would clear it again.
    QTest::mouseClick(stayOnTopButton(), Qt::RightButton);
    EXPECT_TRUE(action(Command::StayOnTop)->isChecked());
    QSignalSpy minimize(window, &CalcWindow::minimizeClicked);
    QTest::mouseClick(minimizeButton(), Qt::LeftButton);
    EXPECT_EQ(minimize.count(), 1);

    setOptions([](FaceSettings& s) {
        s.activityMark = true;
        s.windowButtons = false;
    });
    EXPECT_FALSE(stayOnTopButton()->isVisible());
    EXPECT_TRUE(activityMark()->isVisible());
    EXPECT_EQ(activityMark()->geometry(), QRect(229, 122, 7, 7));
    EXPECT_EQ(activityMark()->state(), 0);
    // The handler is called directly, so the test does not depend on whether the desktop really
    // activates the window. The mark's state is 0 for active and 1 for inactive.
    program->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(activityMark()->state(), 1);
    program->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(activityMark()->state(), 0);
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    // Indicator only, the strip is 39 high: 39 / 2 is 19, less 3 is 16, so the 7-pixel mark fills
    // rows 16 to 22 and is centred on row 19.
    EXPECT_EQ(activityMark()->geometry(), QRect(229, 39 / 2 - 3, 7, 7));
    controller().chooseSize(4);
    // The mark grows with the face: 7 pixels at size 2 become 14 at size 4.
    EXPECT_EQ(activityMark()->geometry().size(), QSize(14, 14));
}

TEST_F(Marks, TheMinimizeItemsCaptionFollowsTheShowState)
{
    showAtSize(2);
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_EQ(action(Command::MinimizeRestore)->text(), QStringLiteral("Свернуть"));

    // A minimized window reads "Развернуть"; shown again, "Свернуть".
    window->showMinimized();
    EXPECT_EQ(action(Command::MinimizeRestore)->text(), QStringLiteral("Развернуть"));
    // Restoring goes through the controller, the same object that reports the show state, so
    // caption and state are checked against one source.
    controller().restore();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_EQ(action(Command::MinimizeRestore)->text(), QStringLiteral("Свернуть"));
}

TEST_F(Marks, LogPanelAndMemoryLabelFollowTheirOptions)
{
    showAtSize(2);
    EXPECT_FALSE(window->logPanel()->isVisible());
    EXPECT_FALSE(isShown(QStringLiteral("memoryLabel")));
    setOptions([](FaceSettings& s) {
        s.showLog = true;
        s.memoryLabel = true;
    });
    EXPECT_TRUE(window->logPanel()->isVisible());
    EXPECT_TRUE(memoryLabel()->isVisible());
    // The memory starts at 0. Then 4 П+ makes it 0 + 4 = 4, and 9 П- makes it 4 - 9 = -5; the
    // label has to follow at each step.
    EXPECT_EQ(memoryLabel()->text(), QStringLiteral("П= 0"));
    clickAll("4 П+");
    EXPECT_EQ(memoryLabel()->text(), QStringLiteral("П= 4"));
    clickAll("9 П-");
    EXPECT_EQ(memoryLabel()->text(), QStringLiteral("П= -5"));
    // With "OnlyDisplay" a paint does not bring the hidden panel back.
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    // showLog is still on here; indicator only takes precedence over it.
    EXPECT_FALSE(window->logPanel()->isVisible());
    setOptions([](FaceSettings& s) {
        s.onlyDisplay = false;
        s.showLog = false;
    });
    EXPECT_FALSE(window->logPanel()->isVisible());
    // memoryLabel was set once, far above, and has outlasted two later option changes that did not
    // mention it.
    EXPECT_TRUE(memoryLabel()->isVisible());
}

TEST_F(Marks, TheWindowsEnterAndLeaveEventsBringTheFullFaceWithoutAPoll)
{
    setOptions([](FaceSettings& s) {
        s.onlyDisplay = true;
        s.fullFaceOnHover = true;
    });
    showAtSize(2);
    // The window now covers x from 300 and y from 200, so the pointer at (320, 210) is at local
    // (20, 10), the first point given to the enter event.
    window->move(300, 200);
    ASSERT_EQ(window->size(), QSize(266, 39));
    EXPECT_FALSE(program->hoverLook().pointerTimer().isActive()) << "the pointer is away: nothing polls";

    desktop.pointer = {320, 210};
    QEnterEvent entered(QPointF(20, 10), QPointF(320, 210), QPointF(320, 210));
    QCoreApplication::sendEvent(window, &entered);
    EXPECT_TRUE(program->hoverLook().hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 479));
    EXPECT_FALSE(program->hoverLook().pointerTimer().isActive());

    // A leave event carries no position of its own, so the pointer is moved outside the window
    // before the event is sent.
    desktop.pointer = {10, 10};
    QEvent left(QEvent::Leave);
    QCoreApplication::sendEvent(window, &left);
    EXPECT_FALSE(program->hoverLook().hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 39));
    EXPECT_FALSE(program->hoverLook().pointerTimer().isActive());

    setOptions([](FaceSettings& s) { s.fullFaceOnHover = false; });
    desktop.pointer = {320, 210};
    // sendEvent does not take ownership, so the same event object on the stack can be sent again.
    QCoreApplication::sendEvent(window, &entered);
    EXPECT_FALSE(program->hoverLook().hoverFullFace()) << "the option off, the events change nothing";
}

TEST_F(Marks, TheFullFaceWhileThePointerIsOverTheWindow)
{
    setOptions([](FaceSettings& s) {
        s.onlyDisplay = true;
        s.fullFaceOnHover = true;
        s.engine.extendedKeys = true;
    });
    showAtSize(2);
    window->move(300, 200);
    EXPECT_EQ(window->size(), QSize(266, 39));
    // Attached after the first layout, so it counts just the layouts that the polls bring about.
    QSignalSpy chosen(&controller(), &WindowController::laidOut);

    // (566, 239) is one pixel beyond the last column and row of a 266 x 39 window at (300, 200),
    // which puts the test exactly on the limit.
    desktop.pointer = {300 + 266, 200 + 39}; // the right and bottom edges count as inside
    program->hoverLook().pollPointer();
    EXPECT_TRUE(program->hoverLook().hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 479));
    EXPECT_EQ(faceTop(), 0);
    EXPECT_TRUE(fButton(false)->isVisible());
    // One layout for the change to the full face. The second poll must add none, or the window
    // would be laid out again at every poll while the pointer rests on it.
    EXPECT_EQ(chosen.count(), 1);
    program->hoverLook().pollPointer(); // still inside: nothing more
    EXPECT_EQ(chosen.count(), 1);

    desktop.pointer = {10, 10};
    program->hoverLook().pollPointer();
    EXPECT_FALSE(program->hoverLook().hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 39));
    EXPECT_FALSE(fButton(false)->isVisible());

    // Minimized (the menu item reads "Развернуть") the poll does nothing.
    desktop.pointer = {320, 210};
    window->showMinimized();
    // The pointer is at a place that would open the full face, so it is the minimized state alone
    // that holds it back. The poll after restore() shows this from the same place.
    program->hoverLook().pollPointer();
    EXPECT_FALSE(program->hoverLook().hoverFullFace());
    controller().restore();

    // Switching the option off drops the hover face at once.
    program->hoverLook().pollPointer();
    EXPECT_TRUE(program->hoverLook().hoverFullFace());
    setOptions([](FaceSettings& s) { s.fullFaceOnHover = false; });
    // No poll comes between the option change and this check, and the pointer is still inside, so
    // the change itself has to close the face.
    EXPECT_FALSE(program->hoverLook().hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 39));
}

TEST_F(Marks, ShowNoActSegRedrawsTheIndicator)
{
    showAtSize(2);
    settle();
    // A copy of the indicator with its inactive segments drawn, kept to show that the option
    // causes a redraw.
    const QImage withSegments = indicatorImage();
    setOptions([](FaceSettings& s) { s.inactiveSegments = false; });
    EXPECT_NE(indicatorImage(), withSegments);
    IndicatorRenderer reference;
    // A difference alone could be any change, so the picture must also equal one drawn separately
    // for the value "0". The last argument is the inactive segments, off here.
    EXPECT_EQ(indicatorImage(), reference.draw(IndicatorValue{"0", false, false, false}, 2, 1080, false));
}

} // namespace
} // namespace calc::face::testing
