/*
 * Types calculations on the face and checks what the log panel shows, how its view scrolls and
 * locks, and when the log reaches its file. The keys fill the log, the view model chooses the top
 * line, and the panel's label shows the text from there. The tests read all three, and the file's
 * raw bytes where its encoding matters. A line still in progress counts as a line, so the line
 * count is one more than the finished calculations.
 */
#include "support/ProgramFixture.h"

#include "log/LogFile.h"
#include "log/ui/LogPanel.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>

namespace calc::face::testing {
namespace {

class LogOnFace : public FaceFixture
{
protected:
    // The base SetUp has to run first, since setting options needs the program it brings up.
    void SetUp() override
    {
        FaceFixture::SetUp();
        setOptions([](FaceSettings& s) { s.showLog = true; });
    }
    LogViewModel& view() { return calculator().logView(); }
    QString shown() const { return window->logPanel()->label()->text(); }
    // Gives an empty array both for an empty file and for one that cannot be opened, so tests that
    // need to know whether the file is there ask QFile::exists.
    QByteArray fileBytes() const
    {
        QFile f(programDir() + QStringLiteral("/Sys/log.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(LogOnFace, ThePanelShowsTheNewestLinesAtTheSizesDepth)
{
    showAtSize(2);
    for (int i = 0; i < 9; ++i)
        clickAll("1 + " + std::to_string(i + 1) + " =");
    ASSERT_EQ(memoLog().lineCount(), 10);
    // Top lines count from 0. Size 2 puts the top at the line count less 3, 10 - 3 = 7, which
    // leaves two finished lines and the empty one. Results follow the equals sign after a no-break
    // space.
    EXPECT_EQ(view().topLine(), 7);
    EXPECT_EQ(shown(), QStringLiteral("1 + 8 =\u00A09\n1 + 9 =\u00A010\n"));

    // Size 1 follows two lines behind, page steps of three.
    controller().chooseSize(1);
    EXPECT_EQ(view().topLine(), 8);
    view().scrollPageUp();
    EXPECT_EQ(view().topLine(), 5);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("1 + 6 =\u00A07\n")));
    view().scrollHome();
    EXPECT_TRUE(shown().startsWith(QStringLiteral("1 + 1 =\u00A02\n1 + 2 =\u00A03")));
    EXPECT_EQ(shown().count(QLatin1Char('\n')), 9); // ten lines at most
    view().scrollEnd();
    EXPECT_EQ(view().topLine(), 10 - 3 + 2);
    view().scrollLineDown();
    EXPECT_EQ(view().topLine(), 10);
    EXPECT_EQ(shown(), QString()); // the empty line in progress alone
    // The top line can reach the line count, 10, but a further step down leaves it there.
    view().scrollLineDown();
    EXPECT_EQ(view().topLine(), 10);
}

TEST_F(LogOnFace, ADoubleClickLocksTheScrollingAndTurnsThePanelSilver)
{
    showAtSize(2);
    // A digit after an equals sign starts a new calculation, so this one string makes four log
    // lines.
    clickAll("2 + 2 = 3 + 3 = 4 + 4 = 5 + 5 =");
    EXPECT_EQ(window->logPanel()->background(), QColor(150, 166, 136));
    QTest::mouseDClick(window->logPanel()->label(), Qt::LeftButton);
    EXPECT_TRUE(view().scrollLocked());
    EXPECT_EQ(window->logPanel()->background(), QColor(192, 192, 192));
    view().scrollHome();
    clickAll("6 + 6 =");
    EXPECT_EQ(view().topLine(), 0); // locked: the view stays
    EXPECT_TRUE(shown().contains(QStringLiteral("2 + 2")));
    QTest::mouseDClick(window->logPanel()->label(), Qt::LeftButton);
    EXPECT_FALSE(view().scrollLocked());
    EXPECT_EQ(window->logPanel()->background(), QColor(150, 166, 136));
    // Unlocking takes the view to the newest lines at once, without waiting for another
    // calculation: five finished lines and the empty one give 6 - 3 = 3.
    EXPECT_EQ(view().topLine(), memoLog().lineCount() - 3);
}

TEST_F(LogOnFace, APressOnThePanelMovesTheWindow)
{
    showAtSize(2);
    window->move(100, 100);
    QLabel* label = window->logPanel()->label();
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The local point stays at the press while the global one is 10 right and 5 down, so the
    // expected move from (100, 100) to (110, 105) can only come from global positions. Left is
    // passed as the held button, as in a drag.
    QMouseEvent moveEvent(QEvent::MouseMove, QPointF(20, 20), label->mapToGlobal(QPointF(30, 25)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &moveEvent);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
    EXPECT_EQ(window->pos(), QPoint(110, 105));
}

TEST_F(LogOnFace, TheFileIsWrittenOnDeactivationOnlyAfterAChange)
{
    showAtSize(2);
    const QString ini = programDir() + QStringLiteral("/Sys/sys.ini");
    // The minus after 20 closes the first sum and carries its result on, so the log gets two
    // lines: 15 + 20 = 35 and 35 - 10 = 25.
    clickAll("1 5 + 2 0 - 1 0 =");
    ASSERT_TRUE(calculator().logBuilder().dirty);
    program->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(calculator().logBuilder().dirty);
    EXPECT_TRUE(QFile::exists(ini)) << "the memory is written with the log";
    // The file holds single-byte text with CRLF after every line, the empty last one included. The
    // literals are split after \xA0 because a hex escape takes in all hex digits that follow, and
    // 35 would become part of it.
    EXPECT_EQ(fileBytes(), QByteArray("15 + 20 =\xA0"
                                      "35\r\n35 - 10 =\xA0"
                                      "25\r\n\r\n"));

    // Nothing changed since: a second deactivation writes nothing.
    QFile::remove(programDir() + QStringLiteral("/Sys/log.txt"));
    // Both files are removed so that any write would show as a file that exists again.
    QFile::remove(ini);
    program->applicationStateChanged(Qt::ApplicationActive);
    program->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(QFile::exists(programDir() + QStringLiteral("/Sys/log.txt")));
    EXPECT_FALSE(QFile::exists(ini));

    // The save at the end of the program writes whatever dirty says.
    calculator().saveLogFile();
    // The first line is 14 bytes: 9 up to the equals sign, the no-break space, two digits and
    // CRLF.
    EXPECT_EQ(fileBytes().left(14), QByteArray("15 + 20 =\xA0"
                                               "35\r\n"));
}

TEST_F(LogOnFace, TheLogFileIsLoadedAndTheFirstActivationShowsItsEnd)
{
    {
        // The inner block closes the file at its end, which flushes the written bytes before the
        // log is loaded.
        QFile f(programDir() + QStringLiteral("/Sys/log.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 6; ++i)
            f.write(QByteArray("line ") + QByteArray::number(i) + "\r\n");
        f.write("7 \xD7 8"); // a last line without its end, and a Windows-1251 letter
    }
    ASSERT_TRUE(calculator().loadLogFile());
    // Seven lines are read and the empty line in progress makes eight, so the unfinished last line
    // is kept, at index 6.
    EXPECT_EQ(memoLog().lineCount(), 8);
    EXPECT_EQ(memoLog().lines().at(6), "7 \u0427 8");
    controller().chooseSize(2);
    controller().windowActivated();
    // Size 2 gives 8 - 3 = 5, which is the sixth line of the file.
    EXPECT_EQ(view().topLine(), 5);
    EXPECT_EQ(shown(), QStringLiteral("line 6\n7 \u0427 8\n"));
}

TEST_F(LogOnFace, AMissingSysFolderIsNeitherCreatedNorAnError)
{
    // QDir::rmdir removes only an empty folder, so nothing may be written to Sys before this.
    QDir(programDir()).rmdir(QStringLiteral("Sys"));
    showAtSize(2);
    EXPECT_FALSE(calculator().loadLogFile());
    clickAll("1 + 1 =");
    program->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(QDir(programDir() + QStringLiteral("/Sys")).exists());
    // The log in memory works without the folder: one finished line and the empty one.
    EXPECT_EQ(memoLog().lineCount(), 2);
}

} // namespace
} // namespace calc::face::testing
