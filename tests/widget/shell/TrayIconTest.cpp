// The tray icon's right click: the menu is asked for once the button is let go, never while the
// press that opened it is still held, and not at all when the release is lost.
#include "shell/TrayIcon.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace calc {
namespace {

class TrayIconTest : public ::testing::Test
{
protected:
    TrayIconTest()
    {
        // A window of the program to hold the right button in, as the tray's own window would.
        surface.resize(40, 40);
        surface.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&surface));
        tray.setVisible(true);
        icon = tray.findChild<QSystemTrayIcon*>();
    }
    void rightClickReported() { emit icon->activated(QSystemTrayIcon::Context); }

    QWidget surface;
    TrayIcon tray;
    QSystemTrayIcon* icon = nullptr;
    QSignalSpy menu{&tray, &TrayIcon::menuRequested};
};

TEST_F(TrayIconTest, AClickReportedAtThePressOpensTheMenuOnlyAfterTheRelease)
{
    ASSERT_NE(icon, nullptr);
    QTest::mousePress(&surface, Qt::RightButton, {}, QPoint(20, 20));
    rightClickReported();
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.count(), 0) << "asked for while the button is held";

    QTest::mouseRelease(&surface, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(menu.count(), 0) << "asked for while the release is still being delivered";
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.count(), 1);

    // The next click reported after its release (as Windows does) opens it at once.
    rightClickReported();
    EXPECT_EQ(menu.count(), 2);
}

TEST_F(TrayIconTest, ALostReleaseOpensNoMenuLater)
{
    ASSERT_NE(icon, nullptr);
    QTest::mousePress(&surface, Qt::RightButton, {}, QPoint(20, 20));
    rightClickReported();
    // The release went elsewhere: the next thing seen is a press of the left button, and the
    // right button's release after it is not the one the menu waited for.
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&surface, Qt::RightButton, {}, QPoint(20, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.count(), 0);
}

} // namespace
} // namespace calc
