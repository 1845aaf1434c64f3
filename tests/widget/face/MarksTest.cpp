#include "FaceFixture.h"

#include "face/FaceControls.h"
#include "log/ui/LogPanel.h"

#include <QAction>
#include <QCursor>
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
    for (int i = 0; i < kFunctionLabelCount; ++i)
        EXPECT_FALSE(window->functionLabel(static_cast<FunctionLabel>(i))->isVisible());
    for (bool b : {false, true}) {
        EXPECT_FALSE(window->fButtonPicture(b)->isVisible());
        EXPECT_FALSE(window->switchPicture(b)->isVisible());
    }
    // Without the extended keys the F button does nothing.
    window->ImageBF0MouseDown(Qt::LeftButton);
    EXPECT_FALSE(window->engine().FMode);

    setOptions([](FaceSettings& s) { s.engine.showBtnF = true; });
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const FaceLabel* l = window->functionLabel(static_cast<FunctionLabel>(i));
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(colourOf(l), QColor(128, 128, 128));
    }
    EXPECT_TRUE(window->fButtonPicture(false)->isVisible());
    EXPECT_FALSE(window->fButtonPicture(true)->isVisible());
    EXPECT_TRUE(window->switchPicture(false)->isVisible());
    EXPECT_FALSE(window->switchPicture(true)->isVisible());
}

TEST_F(Marks, TheFButtonAndArcColourTheLabels)
{
    setOptions([](FaceSettings& s) { s.engine.showBtnF = true; });
    showAtSize(2);
    QTest::mouseClick(window->fButtonPicture(false), Qt::LeftButton);
    EXPECT_TRUE(window->engine().FMode);
    EXPECT_TRUE(window->fButtonPicture(true)->isVisible());
    EXPECT_FALSE(window->fButtonPicture(false)->isVisible());
    EXPECT_EQ(colourOf(window->functionLabel(FunctionLabel::LN)), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(window->functionLabel(FunctionLabel::Arc)), QColor(0, 0, 255));
    EXPECT_EQ(colourOf(window->functionLabel(FunctionLabel::Sin)), QColor(0, 0, 255));

    click("0"); // arc: the repaint the pressed key brings colours the labels
    EXPECT_TRUE(window->engine().ArcMode);
    EXPECT_EQ(colourOf(window->functionLabel(FunctionLabel::Arc)), QColor(255, 0, 0));
    for (FunctionLabel trig : {FunctionLabel::Sin, FunctionLabel::Cos, FunctionLabel::Tg, FunctionLabel::CTG})
        EXPECT_EQ(colourOf(window->functionLabel(trig)), QColor(128, 0, 0));
    EXPECT_EQ(colourOf(window->functionLabel(FunctionLabel::RND)), QColor(0, 0, 255));

    click("5"); // any other key ends the F mode
    EXPECT_FALSE(window->engine().FMode);
    EXPECT_EQ(colourOf(window->functionLabel(FunctionLabel::Arc)), QColor(128, 128, 128));
    EXPECT_TRUE(window->fButtonPicture(false)->isVisible());

    // The right button on the F button does nothing; the E state refuses the F mode.
    QTest::mouseClick(window->fButtonPicture(false), Qt::RightButton);
    EXPECT_FALSE(window->engine().FMode);
    clickAll("С 1 / 0 =");
    ASSERT_TRUE(window->engine().ErrorFlag);
    QTest::mouseClick(window->fButtonPicture(false), Qt::LeftButton);
    EXPECT_FALSE(window->engine().FMode);
}

TEST_F(Marks, TheSwitchTogglesTheAngleUnitEvenWithoutTheExtendedKeys)
{
    showAtSize(2);
    window->imgGR0MouseDown(Qt::LeftButton);
    EXPECT_TRUE(window->engine().Radians);
    setOptions([](FaceSettings& s) { s.engine.showBtnF = true; });
    EXPECT_TRUE(window->switchPicture(true)->isVisible());
    EXPECT_FALSE(window->switchPicture(false)->isVisible());
    QTest::mouseClick(window->switchPicture(true), Qt::LeftButton);
    EXPECT_FALSE(window->engine().Radians);
    EXPECT_TRUE(window->switchPicture(false)->isVisible());
}

TEST_F(Marks, StripMarksStandInWhenTheKeysAreCutOff)
{
    showAtSize(2);
    EXPECT_FALSE(window->labelGR()->isVisible());
    // Without the extended keys the no-keyboard form still shows the angle unit.
    setOptions([](FaceSettings& s) { s.noKeyboard = true; });
    EXPECT_TRUE(window->labelGR()->isVisible());
    EXPECT_EQ(window->labelGR()->text(), QStringLiteral("г"));
    EXPECT_EQ(window->labelGR()->pos(), QPoint(29, 101));
    EXPECT_EQ(window->labelGR()->font().pixelSize(), pixelsForPoints(12));
    EXPECT_FALSE(window->labelF()->isVisible());
    window->imgGR0MouseDown(Qt::LeftButton);
    EXPECT_EQ(window->labelGR()->text(), QStringLiteral("р"));

    // Indicator only with the extended keys: button and switch hidden, F on the strip in F mode.
    setOptions([](FaceSettings& s) {
        s.noKeyboard = false;
        s.onlyDisplay = true;
        s.engine.showBtnF = true;
    });
    EXPECT_FALSE(window->fButtonPicture(false)->isVisible());
    EXPECT_FALSE(window->switchPicture(true)->isVisible());
    window->engine().ToggleFMode();
    window->FormPaint();
    EXPECT_TRUE(window->labelF()->isVisible());
    EXPECT_EQ(window->labelF()->pos(), QPoint(27, -106 + 128));
    EXPECT_EQ(window->labelF()->textColour(), QColor(0, 0, 128));
    EXPECT_EQ(window->labelGR()->pos(), QPoint(29, -106 + 101));
}

TEST_F(Marks, ActivityMarkAndWindowButtons)
{
    showAtSize(2);
    EXPECT_FALSE(window->activityMark()->isVisible());
    EXPECT_TRUE(window->stayOnTopButton()->isVisible());
    EXPECT_EQ(window->stayOnTopButton()->geometry(), QRect(6, 6, 16, 16));
    EXPECT_EQ(window->minimizeButton()->geometry(), QRect(266 - 22, 6, 16, 16));
    EXPECT_EQ(window->stayOnTopButton()->state(), 0);
    QTest::mouseClick(window->stayOnTopButton(), Qt::LeftButton); // flips the stay-on-top command
    EXPECT_TRUE(window->actionTop()->isChecked());
    EXPECT_EQ(window->stayOnTopButton()->state(), 1);
    QTest::mouseClick(window->stayOnTopButton(), Qt::RightButton);
    EXPECT_TRUE(window->actionTop()->isChecked());
    QSignalSpy minimize(window->actionMinimize(), &QAction::triggered);
    QTest::mouseClick(window->minimizeButton(), Qt::LeftButton);
    EXPECT_EQ(minimize.count(), 1);

    setOptions([](FaceSettings& s) {
        s.inAct = true;
        s.showSl = false;
    });
    EXPECT_FALSE(window->stayOnTopButton()->isVisible());
    EXPECT_TRUE(window->activityMark()->isVisible());
    EXPECT_EQ(window->activityMark()->geometry(), QRect(229, 122, 7, 7));
    EXPECT_EQ(window->activityMark()->state(), 0);
    window->ApplicationEvents1Deactivate();
    EXPECT_EQ(window->activityMark()->state(), 1);
    window->ApplicationEvents1Activate();
    EXPECT_EQ(window->activityMark()->state(), 0);
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    EXPECT_EQ(window->activityMark()->geometry(), QRect(229, 39 / 2 - 3, 7, 7));
    window->ActionSizeExecute(4);
    EXPECT_EQ(window->activityMark()->geometry().size(), QSize(14, 14));
}

TEST_F(Marks, APaintOfTheShownWindowGivesTheMinimizeItemItsCaptionBack)
{
    showAtSize(2);
    window->actionMinimize()->setText(CalcWindow::kRestoreCaption);
    window->FormPaint();
    EXPECT_EQ(window->actionMinimize()->text(), CalcWindow::kMinimizeCaption);

    // While the tray icon is shown, the minimized state is its business.
    window->setTrayIconVisible(true);
    window->actionMinimize()->setText(CalcWindow::kRestoreCaption);
    window->FormPaint();
    EXPECT_EQ(window->actionMinimize()->text(), CalcWindow::kRestoreCaption);

    // A minimized window keeps "Развернуть".
    window->setTrayIconVisible(false);
    window->showMinimized();
    window->FormPaint();
    EXPECT_EQ(window->actionMinimize()->text(), CalcWindow::kRestoreCaption);
}

TEST_F(Marks, LogPanelAndMemoryLabelFollowTheirOptions)
{
    showAtSize(2);
    EXPECT_FALSE(window->logPanel()->isVisible());
    EXPECT_FALSE(window->memoryLabel()->isVisible());
    setOptions([](FaceSettings& s) {
        s.showLog = true;
        s.showMem = true;
    });
    EXPECT_TRUE(window->logPanel()->isVisible());
    EXPECT_TRUE(window->memoryLabel()->isVisible());
    EXPECT_EQ(window->memoryLabel()->text(), QStringLiteral("П= 0"));
    clickAll("4 П+");
    EXPECT_EQ(window->memoryLabel()->text(), QStringLiteral("П= 4"));
    clickAll("9 П-");
    EXPECT_EQ(window->memoryLabel()->text(), QStringLiteral("П= -5"));
    // With "OnlyDisplay" a paint does not bring the hidden panel back.
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    window->FormPaint();
    EXPECT_FALSE(window->logPanel()->isVisible());
    setOptions([](FaceSettings& s) {
        s.onlyDisplay = false;
        s.showLog = false;
    });
    EXPECT_FALSE(window->logPanel()->isVisible());
    EXPECT_TRUE(window->memoryLabel()->isVisible());
}

TEST_F(Marks, ThePointerPollRunsOnlyWhileAnOptionUsesIt)
{
    showAtSize(2);
    EXPECT_FALSE(window->hoverTimer().isActive());
    setOptions([](FaceSettings& s) { s.showKeybMouse = true; });
    EXPECT_TRUE(window->hoverTimer().isActive());
    EXPECT_EQ(window->hoverTimer().interval(), 300);
    setOptions([](FaceSettings& s) {
        s.showKeybMouse = false;
        s.noAlphaMouse = true;
    });
    EXPECT_TRUE(window->hoverTimer().isActive());
    setOptions([](FaceSettings& s) { s.noAlphaMouse = false; });
    EXPECT_FALSE(window->hoverTimer().isActive());
}

TEST_F(Marks, TheFullFaceWhileThePointerIsOverTheWindow)
{
    setOptions([](FaceSettings& s) {
        s.onlyDisplay = true;
        s.showKeybMouse = true;
        s.engine.showBtnF = true;
    });
    showAtSize(2);
    window->move(300, 200);
    EXPECT_EQ(window->size(), QSize(266, 39));
    QSignalSpy chosen(window.get(), &CalcWindow::sizeChosen);

    QCursor::setPos(300 + 266, 200 + 39); // the right and bottom edges count as inside
    window->TimerKeybShowMTimer();
    EXPECT_TRUE(window->hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 479));
    EXPECT_EQ(window->faceTop(), 0);
    EXPECT_TRUE(window->fButtonPicture(false)->isVisible());
    EXPECT_EQ(chosen.count(), 1);
    window->TimerKeybShowMTimer(); // still inside: nothing more
    EXPECT_EQ(chosen.count(), 1);

    QCursor::setPos(10, 10);
    window->TimerKeybShowMTimer();
    EXPECT_FALSE(window->hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 39));
    EXPECT_FALSE(window->fButtonPicture(false)->isVisible());

    // Minimized (the menu item reads "Развернуть") the poll does nothing.
    QCursor::setPos(320, 210);
    window->actionMinimize()->setText(CalcWindow::kRestoreCaption);
    window->TimerKeybShowMTimer();
    EXPECT_FALSE(window->hoverFullFace());
    window->actionMinimize()->setText(CalcWindow::kMinimizeCaption);

    // Switching the option off drops the hover face at once.
    window->TimerKeybShowMTimer();
    EXPECT_TRUE(window->hoverFullFace());
    setOptions([](FaceSettings& s) { s.showKeybMouse = false; });
    EXPECT_FALSE(window->hoverFullFace());
    EXPECT_EQ(window->size(), QSize(266, 39));
}

TEST_F(Marks, ShowNoActSegRedrawsTheIndicator)
{
    showAtSize(2);
    settle();
    const QImage withSegments = window->indicatorImage();
    setOptions([](FaceSettings& s) { s.showNoActSeg = false; });
    EXPECT_NE(window->indicatorImage(), withSegments);
    IndicatorRenderer reference;
    EXPECT_EQ(window->indicatorImage(), reference.draw("0", 1, "0", false, 2, 1080, false));
}

} // namespace
} // namespace calc::face::testing
