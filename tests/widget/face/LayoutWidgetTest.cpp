/*
 * Runs the face's real widgets and compares where they stand with expected numbers. The
 * parametrised test takes one row of a table at a time, sets the options and the size, and then
 * reads positions, fonts and visibility back from the window. The other tests change the size
 * through the command router or straight through the controller, and follow the result in the
 * checked size, the stored size, the window's position and shape and the log view. Where it
 * matters how often the face was laid out, they count the controller's laidOut signals.
 */
#include "support/ProgramFixture.h"

#include "face/FaceControls.h"
#include "face/art/FaceArt.h"
#include "log/ui/LogPanel.h"
#include "support/LayoutValues.h"

#include <QAction>
#include <QSignalSpy>

namespace calc::face::testing {
namespace {

// The face's layout table, size 4 on a screen 1080 pixels high, checked on the real widgets.
using WidgetRow = test::LayoutValues;

// The last two numbers are a width and a height, as this QRect constructor takes them, not the
// bottom right corner.
QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

class LayoutOnWidgets : public FaceFixture, public ::testing::WithParamInterface<WidgetRow>
{
};

// The options are set before the size, so that the optional controls (log panel, memory label,
// function labels) are there when the geometry is read. The reduced forms come last because they
// change the window the first checks rely on.
TEST_P(LayoutOnWidgets, EveryControlTakesItsPlace)
{
    const WidgetRow& e = GetParam();
    const QSize windowSize(e.width, e.height);
    const QRect fButtonRect = toQRect(e.fButton);
    const QRect angleSwitchRect = toQRect(e.angleSwitch);
    const QRect logPanel = toQRect(e.logPanel);
    const QPoint memory(e.memory.x, e.memory.y);
    setOptions([](FaceSettings& s) {
        s.engine.extendedKeys = true;
        s.showLog = true;
        s.memoryLabel = true;
    });
    showAtSize(e.size);

    EXPECT_EQ(window->size(), windowSize);
    EXPECT_EQ(faceImage().size(), windowSize);
    for (bool pressed : {false, true})
        EXPECT_EQ(fButton(pressed)->geometry(), fButtonRect);
    for (bool radians : {false, true})
        EXPECT_EQ(angleSwitch(radians)->geometry(), angleSwitchRect);
    EXPECT_EQ(window->logPanel()->geometry(), logPanel);
    EXPECT_TRUE(window->logPanel()->isVisible());
    // The label is inset by 3 pixels on each side, so a panel 100 wide holds a label 94 wide.
    EXPECT_EQ(window->logPanel()->label()->geometry(), QRect(3, 3, logPanel.width() - 6, logPanel.height() - 6));
    // The table gives fonts in points while the widgets carry pixel sizes, so the numbers go
    // through pixelsForPoints before they are compared.
    EXPECT_EQ(window->logPanel()->label()->font().pixelSize(), pixelsForPoints(e.logFont));
    EXPECT_TRUE(window->logPanel()->label()->font().bold());
    EXPECT_EQ(memoryLabel()->pos(), memory);
    EXPECT_EQ(memoryLabel()->font().pixelSize(), pixelsForPoints(e.memoryFont));
    EXPECT_TRUE(memoryLabel()->isVisible());

    // Labels: centred on the grid (left = c - width div 2, top = r - height div 2), with their shifts.
    const auto check = [&](FunctionLabel id, int column, int row, int dx, int dy, int points) {
        // The halves are integer divisions, so an odd size leaves its extra pixel to the right or
        // below: a label 15 wide stands 7 left of its column's centre. Column and row count from 0
        // at c0 and r0 in steps of dc and dr.
        const QWidget* l = functionLabel(id);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->font().pixelSize(), pixelsForPoints(points)) << l->objectName().toStdString();
        EXPECT_EQ(l->x(), e.c0 + column * e.dc - l->width() / 2 + dx) << l->objectName().toStdString();
        EXPECT_EQ(l->y(), e.r0 + row * e.dr - l->height() / 2 + dy) << l->objectName().toStdString();
    };
    // At size 1 the labels of rows 2 and 3 sit one pixel higher than the grid says; at the other
    // sizes they are exactly on it.
    const int rowShift = e.size == 1 ? -1 : 0;
    check(FunctionLabel::LN, 0, 0, 0, 0, e.mainFont);
    check(FunctionLabel::LG, 1, 0, 0, 0, e.mainFont);
    check(FunctionLabel::NN, 2, 0, 0, 0, e.mainFont);
    check(FunctionLabel::E, 0, 1, 0, 1, e.mainFont);
    check(FunctionLabel::Pi, 1, 1, 0, 0, e.mainFont);
    // At size 1 this label takes the small font, unlike its neighbours. Its place is still
    // computed from its own width and height, so the centring rule holds unchanged.
    check(FunctionLabel::X, 2, 1, 0, 0, e.size == 1 ? e.smallFont : e.mainFont);
    check(FunctionLabel::Sin, 0, 2, 0, rowShift, e.mainFont);
    check(FunctionLabel::Cos, 1, 2, 0, rowShift, e.mainFont);
    check(FunctionLabel::Tg, 2, 2, 0, rowShift, e.mainFont);
    check(FunctionLabel::Arc, 0, 3, 0, rowShift, e.mainFont);
    check(FunctionLabel::X1, 1, 3, 0, rowShift, e.mainFont);
    check(FunctionLabel::CTG, 2, 3, 0, rowShift, e.mainFont);
    check(FunctionLabel::RND, 4, 3, -2, rowShift, e.mainFont);
    // Row -1 is one step above the first row, so the expected centre is r0 - dr.
    check(FunctionLabel::X21, 2, -1, 0, 0, e.mainFont);
    // Only the font of the raised labels is compared here, since the grid rule of the check above
    // does not give their places.
    for (FunctionLabel raised : {FunctionLabel::Ex, FunctionLabel::XY, FunctionLabel::X22})
        EXPECT_EQ(functionLabel(raised)->font().pixelSize(), pixelsForPoints(e.smallFont));
    // The raised x of e^x: set against the e by what they paint (the marks' test checks the boxes),
    // so it stands right of the e.
    EXPECT_GT(functionLabel(FunctionLabel::Ex)->x(), functionLabel(FunctionLabel::E)->x());

    // The two reduced forms keep every control's place and cut the window.
    setOptions([](FaceSettings& s) { s.noKeyboard = true; });
    EXPECT_EQ(window->size(), QSize(windowSize.width(), e.noKeyboardHeight));
    EXPECT_EQ(faceTop(), 0);
    EXPECT_EQ(window->logPanel()->geometry(), logPanel);
    // noKeyboard is still on here, so this also shows that onlyDisplay wins when both are set: the
    // height is the strip's and not noKeyboardHeight.
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    EXPECT_EQ(window->size(), QSize(windowSize.width(), e.indicatorOnlyHeight));
    EXPECT_EQ(faceTop(), e.indicatorOnlyTop);
    EXPECT_FALSE(window->logPanel()->isVisible());
    EXPECT_FALSE(isShown(QStringLiteral("memoryLabel")));
    EXPECT_FALSE(fButton(false)->isVisible());
    // Hiding a control must not move it, or it would come back in the wrong place when the full
    // face returns.
    EXPECT_EQ(fButton(false)->geometry(), fButtonRect);
    // The place is computed from the full window's height, not the strip's, with the strip's top
    // passed separately.
    EXPECT_EQ(indicatorRect().topLeft(),
              IndicatorRenderer::place(e.size, windowSize.width(), windowSize.height(), e.indicatorOnlyTop));
    // Both options are cleared in one step, and the full size and the log panel must come back
    // without choosing a size again.
    setOptions([](FaceSettings& s) {
        s.onlyDisplay = false;
        s.noKeyboard = false;
    });
    EXPECT_EQ(window->size(), windowSize);
    EXPECT_TRUE(window->logPanel()->isVisible());
}

// Makes one test of each row in the table, which the test body reads with GetParam.
INSTANTIATE_TEST_SUITE_P(AllSizes, LayoutOnWidgets, ::testing::ValuesIn(test::kLayoutValues));

using SizeChanges = FaceFixture;

TEST_F(SizeChanges, BeforeAnySizeIsChosenTheControlsStandAtTheNormalSize)
{
    // A settings file with all four size keys 0 chooses no size: the face stays at the normal size,
    // and the options shown on it must still find their places there.
    setOptions([](FaceSettings& s) {
        s.engine.extendedKeys = true;
        s.showLog = true;
        s.memoryLabel = true;
    });
    window->show();
    // A child reports isVisible only when its window is shown too, so the window has to be up
    // before the checks below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(controller().checkedSize(), 0);
    // Size 2 is the normal size. The expected numbers come from the layout function itself, while
    // the checked size stays 0, meaning none.
    const FaceLayout normal = computeLayout(2, 1080);
    EXPECT_EQ(window->size(), QSize(normal.width, normal.height));
    EXPECT_EQ(window->logPanel()->geometry(),
              QRect(normal.logPanel.left, normal.logPanel.top, normal.logPanel.width, normal.logPanel.height));
    EXPECT_TRUE(window->logPanel()->isVisible());
    EXPECT_EQ(memoryLabel()->pos(), QPoint(normal.memoryLabel.x, normal.memoryLabel.y));
    EXPECT_EQ(memoryLabel()->font().pixelSize(), pixelsForPoints(normal.memoryFont));
    EXPECT_EQ(fButton(false)->geometry(),
              QRect(normal.fButton.left, normal.fButton.top, normal.fButton.width, normal.fButton.height));
    EXPECT_EQ(angleSwitch(false)->geometry(), QRect(normal.angleSwitch.left, normal.angleSwitch.top,
                                                    normal.angleSwitch.width, normal.angleSwitch.height));
    EXPECT_TRUE(fButton(false)->isVisible());
}

TEST_F(SizeChanges, OneActionCheckedAndTheSizeStored)
{
    // The spy is made before the command, so the layout that the command causes is the first one
    // counted.
    QSignalSpy laidOut(&controller(), &WindowController::laidOut);
    router().execute(sizeCommand(3));
    EXPECT_EQ(controller().checkedSize(), 3);
    EXPECT_EQ(store().checkedSize(), 3);
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(action(sizeCommand(s))->isChecked(), s == 3);
    EXPECT_EQ(laidOut.count(), 1);
    // Sizes run from 1 to 4. Values just outside are ignored altogether: the checked size stays 3
    // and no further layout is signalled.
    controller().chooseSize(0);
    controller().chooseSize(5);
    EXPECT_EQ(controller().checkedSize(), 3);
    EXPECT_EQ(laidOut.count(), 1);
    // The command of the checked size lays the face out again.
    router().execute(sizeCommand(3));
    EXPECT_EQ(laidOut.count(), 2);
    EXPECT_EQ(store().checkedSize(), 3);
}

TEST_F(SizeChanges, ARightDockedWindowStaysDockedAndSizeFourGoesToTheTop)
{
    controller().chooseSize(2);
    // Size 2 is 266 wide, so x = 1654 puts the right edge at 1920, which is what docks the window.
    window->move(1920 - 266, 300);
    // Each size starts from the place the one before left, so a single step that lost the right
    // edge would show in the next ones too.
    for (int s : {1, 3, 2}) {
        controller().chooseSize(s);
        EXPECT_EQ(window->x() + window->width(), 1920) << "size " << s;
        EXPECT_EQ(window->y(), 300);
    }
    controller().chooseSize(4);
    // Size 4 keeps the right edge, x = 1920 - 599 = 1321, but gives up y = 300 for the top of the
    // screen.
    EXPECT_EQ(window->pos(), QPoint(1920 - 599, 0));
    // Here the right edge is at 100 + 599 = 699, so the window is not docked and the next size
    // keeps its top left corner instead.
    window->move(100, 50);
    controller().chooseSize(1);
    EXPECT_EQ(window->pos(), QPoint(100, 50));
}

TEST_F(SizeChanges, StepSizeMovesOneSizeAndStopsAtTheEnds)
{
    router().execute(sizeCommand(1));
    // Made after size 1 is chosen, so that layout is not counted. The steps 1 to 2, 2 to 3 and 3
    // to 4 give the three signals expected at the end; steps beyond either end give none.
    QSignalSpy laidOut(&controller(), &WindowController::laidOut);
    router().execute(Command::SizeDown);
    EXPECT_EQ(controller().checkedSize(), 1);
    EXPECT_EQ(laidOut.count(), 0);
    router().execute(Command::SizeUp);
    router().execute(Command::SizeUp);
    router().execute(Command::SizeUp);
    EXPECT_EQ(controller().checkedSize(), 4);
    router().execute(Command::SizeUp);
    EXPECT_EQ(controller().checkedSize(), 4);
    EXPECT_EQ(store().checkedSize(), 4);
    EXPECT_EQ(laidOut.count(), 3);
    EXPECT_EQ(window->size(), QSize(599, 1079));
}

TEST_F(SizeChanges, TheShapeIsTheFaceWithoutItsWhiteOutside)
{
    showAtSize(2);
    const QRegion mask = window->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(265, 478)));
    EXPECT_TRUE(mask.contains(QPoint(133, 240)));
    EXPECT_TRUE(mask.contains(keyPoint("5")));
    // Every pixel of the shape is a non-white face pixel or a window button.
    const QImage& face = faceImage();
    // Every third pixel in both directions is compared, about a ninth of the face, which keeps the
    // loop short.
    for (int y = 0; y < face.height(); y += 3) {
        for (int x = 0; x < face.width(); x += 3) {
            // The window buttons belong to the shape whatever the face's colour beneath them, so
            // the white rule cannot be applied there.
            if (stayOnTopButton()->geometry().contains(x, y) || minimizeButton()->geometry().contains(x, y))
                continue;
            ASSERT_EQ(mask.contains(QPoint(x, y)), face.pixel(x, y) != qRgb(255, 255, 255)) << x << "," << y;
        }
    }

    // The indicator-only strip is cut from the face at its top.
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    // QRect::bottom is the last row inside the rectangle, so the shape ends with row 38.
    EXPECT_EQ(window->mask().boundingRect().bottom(), 38);
    EXPECT_TRUE(window->mask().contains(indicatorRect().center()));
}

TEST_F(SizeChanges, TheLogViewFollowsTheNewestLinesAfterALayout)
{
    setOptions([](FaceSettings& s) { s.showLog = true; });
    showAtSize(2);
    for (int i = 0; i < 6; ++i)
        clickAll("1 + 2 =");
    LogViewModel& view = calculator().logView();
    // Going to the top first makes the jump visible: without it the view could already stand where
    // the layout should put it.
    view.scrollHome();
    EXPECT_EQ(view.topLine(), 0);
    controller().chooseSize(1);
    EXPECT_EQ(view.topLine(), memoLog().lineCount() - 2);
    view.toggleScrollLock(); // locked: a layout leaves the view where it is
    view.scrollHome();
    controller().chooseSize(3);
    EXPECT_EQ(view.topLine(), 0);
}

} // namespace
} // namespace calc::face::testing
