/*
 * Runs the program through the shared fixture, opens the about box from its menu action and
 * inspects it from outside. The box's parts are found by their object names, so those names are
 * part of what the tests rely on. Mouse and key events go to the real widgets, while links they
 * open are read back from the fixture's desktop as recorded calls. Each test has to show the box
 * first, because the program starts with it hidden.
 */
#include "support/ProgramFixture.h"

#include "app/HelpFiles.h"
#include "shell/ui/AboutBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace calc::face::testing {
namespace {

class AboutBoxTest : public ProgramFixture
{
protected:
    AboutBox& box() { return program->aboutBox(); }
    // findChild() gives null when either the name or the type T does not match. A function
    // returning a reference cannot use ASSERT_TRUE, so it throws instead, which GoogleTest reports
    // as a failure of the test along with the missing name.
    template <typename T> T& part(const char* name)
    {
        T* w = box().findChild<T*>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(std::string("no part ") + name);
        return *w;
    }

    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void showAbout()
    {
        startProgram();
        EXPECT_TRUE(box().isHidden()) << "made hidden at the start";
        // trigger() has to come back while the box is open; a box that ran its own event loop here
        // would hold up the test.
        action(Command::About)->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box()));
    }
};

TEST_F(AboutBoxTest, IsAFixedSizeModalBoxOnTopInTheMiddleOfTheScreen)
{
    showAbout();
    EXPECT_EQ(box().windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(box().size(), QSize(354, 351));
    EXPECT_EQ(box().minimumSize(), box().maximumSize()) << "fixed size";
    EXPECT_EQ(box().windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(box().windowFlags() & Qt::WindowStaysOnTopHint);
    // geometry() is the whole screen, including any space taken by panels, so the box is centred
    // on that and not on the free area.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const Point centre = centredPosition(screen.width(), screen.height(), 354, 351);
    EXPECT_EQ(box().pos(), QPoint(centre.x, centre.y));
    EXPECT_EQ(QApplication::activeModalWidget(), &box());
    EXPECT_EQ(box().findChildren<QFrame*>(QStringLiteral("bevel")).size(), 1);
}

TEST_F(AboutBoxTest, ShowsThePictureTheTitleAndWhoMadeIt)
{
    showAbout();
    const QLabel& picture = part<QLabel>("picture");
    EXPECT_EQ(picture.size(), QSize(40, 40));
    EXPECT_EQ(picture.pixmap().size(), QSize(40, 40));
    const QLabel& title = part<QLabel>("title");
    EXPECT_EQ(title.text(), QStringLiteral("Calc_TR48"));
    EXPECT_TRUE(title.font().bold());
    // QFontInfo tells the size of the font really used, while QFont tells only what was asked for.
    EXPECT_EQ(QFontInfo(title.font()).pixelSize(), 20);
    EXPECT_LT(picture.geometry().right(), title.geometry().left()) << "the picture stands at the left";
    EXPECT_EQ(part<QLabel>("authorCaption").text(), QStringLiteral("Автор:"));
    EXPECT_TRUE(part<QLabel>("author").font().bold());
    EXPECT_EQ(part<QLabel>("versionCaption").text(), QStringLiteral("Версия:"));
    // The macro must expand to a string literal for QStringLiteral to take it.
    EXPECT_EQ(part<QLabel>("version").text(), QStringLiteral(CALC_PROJECT_VERSION)) << "the project's version";
    EXPECT_TRUE(part<QLabel>("note").text().startsWith(QStringLiteral("Эмулятор калькулятора \"ТР 48\"\n\n")));
}

TEST_F(AboutBoxTest, TheLinkHasTheHandPointerAndAPressOnItOpensTheHelpFolder)
{
    showAbout();
    QLabel& link = part<QLabel>("helpLink");
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link.toolTip().isEmpty());
    // A widget without a cursor of its own shows its parent's, so a hand set on the whole box
    // instead of the link would show up in these labels.
    for (const char* other :
         {"picture", "title", "author", "authorCaption", "version", "versionCaption", "linkCaption", "note"})
        EXPECT_EQ(part<QLabel>(other).cursor().shape(), Qt::ArrowCursor) << other;
    EXPECT_EQ(box().cursor().shape(), Qt::ArrowCursor);

    // The expected address is built from the fixture's program folder, as that folder can differ
    // from run to run.
    const std::string folder =
        QUrl::fromLocalFile(QString::fromStdString(HelpFiles::helpFolder(m_dir.dir).string())).toString().toStdString();
    // The single recorded call has to come from this right click; had the click on the note opened
    // something too, there would be two.
    QTest::mouseClick(&link, Qt::RightButton);
    QTest::mouseClick(&part<QLabel>("note"), Qt::LeftButton);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"openLink " + folder}) << "any button on the link, only there";
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(AboutBoxTest, CloseAndEscapeCloseIt)
{
    showAbout();
    QPushButton& close = part<QPushButton>("closeButton");
    EXPECT_EQ(close.text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(close.font().bold());
    EXPECT_FALSE(close.icon().isNull());
    close.click();
    EXPECT_TRUE(box().isHidden());

    // The same box is opened again, so closing must hide it and not delete it.
    action(Command::About)->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box()));
    QTest::keyClick(&box(), Qt::Key_Escape);
    EXPECT_TRUE(box().isHidden());
    // With no modal widget left, the other windows take input again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The box opens with the focus on "Закрыть"; Tab reaches the link, which then shows the focus frame
// and opens with Enter or Space as with a click.
TEST_F(AboutBoxTest, TabReachesTheLinkWhichShowsTheFocusAndOpensFromTheKeyboard)
{
    showAbout();
    // The focus frame depends on the window being active, so this has to be settled before the
    // pictures are taken.
    box().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box()));
    QPushButton& close = part<QPushButton>("closeButton");
    QLabel& link = part<QLabel>("helpLink");
    EXPECT_EQ(box().focusWidget(), &close);
    // Each widget is pictured while the other has the focus: the link now, the button after the
    // first Tab. These are the unfocused pictures the later ones are compared with, so the order
    // of grabs and key presses matters.
    const QImage linkAlone = link.grab().toImage();
    QTest::keyClick(&close, Qt::Key_Tab);
    const QImage closeAlone = close.grab().toImage();
    ASSERT_EQ(box().focusWidget(), &link);
    EXPECT_NE(link.grab().toImage(), linkAlone) << "no focus frame on the link";

    // Return on the link must not also work as a press on "Закрыть": both keys give one call each
    // and the box is still visible afterwards.
    QTest::keyClick(&link, Qt::Key_Return);
    QTest::keyClick(&link, Qt::Key_Space);
    const std::string open =
        "openLink " +
        QUrl::fromLocalFile(QString::fromStdString(HelpFiles::helpFolder(m_dir.dir).string())).toString().toStdString();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{open, open}));
    EXPECT_TRUE(box().isVisible());

    // The link is the last stop, so Tab wraps round to the button and the frame moves with it.
    QTest::keyClick(&link, Qt::Key_Tab);
    EXPECT_EQ(box().focusWidget(), &close);
    EXPECT_EQ(link.grab().toImage(), linkAlone);
    EXPECT_NE(close.grab().toImage(), closeAlone) << "no focus frame on Закрыть";
}

} // namespace
} // namespace calc::face::testing
