/*
 * Runs the whole program and checks its help window: creation and placing, the text and its font,
 * wrapping on a resize, what survives closing, and closing on request. Every test calls
 * startProgram() first, because help() and text() reach the window through the program object.
 * showHelp() then sends the Help command and waits for exposure, so sizes and line layouts are
 * measured on a window that is really on screen. The line helpers count from 1, while the
 * document's blocks count from 0.
 */
#include "support/ProgramFixture.h"

#include "shell/ui/HelpWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace calc::face::testing {
namespace {

class HelpWindowTest : public ProgramFixture
{
protected:
    HelpWindow& help() { return program->helpWindow(); }
    QPlainTextEdit& text() { return *help().text(); }

    // A failed ASSERT leaves only this helper; the calling test records the failure and still goes
    // on.
    void showHelp()
    {
        router().execute(Command::Help);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help()));
    }

    // How many screen lines a line of the help text takes.
    int screenLinesOf(int line)
    {
        // A resize is carried out through events, so pending ones are handled first; otherwise the
        // count could still belong to the old width.
        QApplication::processEvents();
        const QTextBlock block = text().document()->findBlockByNumber(line - 1);
        return block.layout() ? block.layout()->lineCount() : 0;
    }

    // The line of the help text at the top of the view (the scroll bar's value also counts the
    // wrapped parts of the lines above, which are laid out only as they come into view).
    int topLineShown() { return text().cursorForPosition(QPoint(2, 2)).blockNumber() + 1; }

    int helpWindowCount() const
    {
        int count = 0;
        // Hidden top-level widgets are listed too, so the window counts before it is first shown.
        for (const QWidget* w : QApplication::topLevelWidgets())
            count += qobject_cast<const HelpWindow*>(w) ? 1 : 0;
        return count;
    }
};

TEST_F(HelpWindowTest, IsMadeHiddenAtTheStartAndShownByF1OnlyOnce)
{
    startProgram();
    EXPECT_EQ(helpWindowCount(), 1);
    EXPECT_TRUE(help().isHidden());

    // The first request comes from the menu action and the second from the router while the window
    // is already open; the count must stay at 1.
    action(Command::Help)->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help()));
    router().execute(Command::Help);
    EXPECT_EQ(helpWindowCount(), 1);
    EXPECT_TRUE(help().isShown());

    EXPECT_EQ(help().windowTitle(), QStringLiteral("Справка \"Calc_TR48\""));
    EXPECT_EQ(help().size(), QSize(898, 476));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected corner comes from the whole screen rectangle, not from the area left free by
    // panels.
    const Point centre = centredPosition(screen.width(), screen.height(), 898, 476);
    EXPECT_EQ(help().pos(), QPoint(centre.x, centre.y));
    EXPECT_EQ(help().windowModality(), Qt::NonModal);
    EXPECT_FALSE(help().windowFlags() & Qt::WindowStaysOnTopHint);

    // The calculator goes on working beside it.
    clickAll("1 2 + 3 =");
    EXPECT_EQ(state().regX, "15");
}

TEST_F(HelpWindowTest, ShowsTheWholeTextReadOnlyInAFixedPitchFontOf20Pixels)
{
    startProgram();
    showHelp();
    EXPECT_TRUE(text().isReadOnly());
    EXPECT_EQ(text().document()->blockCount(), 146);
    EXPECT_EQ(text().toPlainText(), HelpWindow::textLines().join(QLatin1Char('\n')));
    EXPECT_EQ(text().lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text().geometry(), help().rect()) << "the text fills the window";

    // QFontInfo describes the font actually found, not the one asked for, so an unsuitable
    // substitute shows up here.
    const QFontInfo font(text().font());
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_TRUE(font.family() == QStringLiteral("Courier New CYR") ||
                font.family() == QStringLiteral("Liberation Mono"))
        << font.family().toStdString();
    const QFontMetrics metrics(text().font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Ж")), metrics.horizontalAdvance(QStringLiteral("i")))
        << "Cyrillic letters in the same fixed pitch";
}

TEST_F(HelpWindowTest, ResizingWrapsTheTextToTheNewWidth)
{
    startProgram();
    showHelp();
    // Line 4 has 57 characters of 12 pixels, line 3 has 28.
    EXPECT_EQ(screenLinesOf(4), 1);
    EXPECT_EQ(screenLinesOf(3), 1);
    EXPECT_EQ(text().horizontalScrollBar()->maximum(), 0) << "wrapped text never needs sideways scrolling";

    help().resize(420, 476);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenLinesOf(4) == 2; }, 2000)) << screenLinesOf(4);
    EXPECT_EQ(screenLinesOf(3), 1);
    EXPECT_EQ(text().horizontalScrollBar()->maximum(), 0);

    help().resize(898, 476);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenLinesOf(4) == 1; }, 2000)) << screenLinesOf(4);
}

TEST_F(HelpWindowTest, KeepsItsSizeAndScrollPositionBetweenShowings)
{
    startProgram();
    QSignalSpy exit(program.get(), &CalcProgram::exitRequested);
    showHelp();
    // Neither number matches the initial 898 by 476, so a window that went back to its first size
    // would be noticed.
    help().resize(700, 400);
    QApplication::processEvents();
    text().verticalScrollBar()->setValue(60);
    QApplication::processEvents();
    const int topLine = topLineShown();
    EXPECT_GT(topLine, 40);

    help().close();
    EXPECT_TRUE(help().isHidden());
    EXPECT_EQ(exit.count(), 0) << "closing the help window never ends the program";

    showHelp();
    EXPECT_EQ(help().size(), QSize(700, 400));
    EXPECT_EQ(topLineShown(), topLine);
}

TEST_F(HelpWindowTest, EscapeClosesItOnlyWhenItHasTheFocus)
{
    startProgram();
    showHelp();
    text().setFocus();
    // Activation arrives asynchronously from the window system, and closeIfActive() depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&help()));
    EXPECT_TRUE(help().closeIfActive());
    EXPECT_TRUE(help().isHidden());

    showHelp();
    // The main window takes the activation while the help window stays open, so the request must
    // return false and leave it shown.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(help().closeIfActive());
    EXPECT_TRUE(help().isShown());
}

} // namespace
} // namespace calc::face::testing
