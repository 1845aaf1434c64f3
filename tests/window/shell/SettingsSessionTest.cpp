// The settings window of the real program in the X session: opened from the pop-up menu, its
// clicks change the calculator while it is still open, "Закрыть" writes the settings file.
#include "shell/IniFile.h"
#include "shell/ui/SettingsDialog.h"
#include "support/RealProgramFixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace calc {
namespace {

using test::runTool;
using test::waitUntil;
using test::xdotool;

class SettingsSession : public test::RealProgramFixture
{
protected:
    // The pixels of the calculator's window as the screen shows them (taken from the root window:
    // the shaped window itself cannot be read); a null picture when the server refused them.
    QImage shot()
    {
        const QString file = m_folder.scratchPath() + QStringLiteral("/shot.png");
        QFile::remove(file);
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        const QImage screen(file);
        return screen.isNull() ? screen
                               : screen.convertToFormat(QImage::Format_RGB32).copy(test::screenRectOf(m_window));
    }
    // While a menu or a dialog has just grabbed the pointer the server may refuse a picture: taken
    // again until it gives one.
    QImage shotTaken()
    {
        QImage image;
        EXPECT_TRUE(waitUntil([&] { return !(image = shot()).isNull(); })) << "no picture of the screen";
        return image;
    }
    // Waits until `picture` gives something other than `than`; that last picture.
    QImage changedFrom(const QImage& than, const std::function<QImage()>& picture)
    {
        QImage now;
        waitUntil([&] {
            now = picture();
            return !now.isNull() && now != than;
        });
        return now;
    }
    QString settingsWindow() const { return m_copy->visibleWindow(QStringLiteral("^Настройки")); }
    QPoint windowOrigin(const QString& window) { return test::screenRectOf(window).topLeft(); }
    void clickAt(QPoint screen)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // A control of the settings window, clicked a little inside its left edge (on the box).
    void clickControl(const QString& dialog, std::string_view name)
    {
        const QRect r = SettingsDialog::placeInWindow(name);
        clickAt(windowOrigin(dialog) + QPoint(r.left() + 8, r.center().y()));
    }
    // Whether the key is drawn pressed while the mouse button is held on it, watched for up to
    // `watchMs`. Drawn pressed, it is waited for until drawn up again after the release.
    bool drawnPressedWhileHeld(std::string_view key, int watchMs)
    {
        const auto p = face::gridPointOf(keyFromName(key).value(), 266, 479);
        const QRect area(p->x - 12, p->y - 8, 24, 16);
        pointAt(QPoint(p->x, p->y));
        const auto picture = [&] {
            const QImage image = shot();
            return image.isNull() ? image : image.copy(area);
        };
        const QImage up = shotTaken().copy(area);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QImage down;
        const bool pressed = waitUntil(
            [&] {
                down = picture();
                return !down.isNull() && down != up;
            },
            watchMs);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (pressed) {
            EXPECT_TRUE(waitUntil([&] { return picture() == up; })) << "the key stayed drawn pressed";
        }
        return pressed;
    }
};

TEST_F(SettingsSession, MenuOpensTheWindowItsClicksActAtOnceAndCloseWritesTheFile)
{
    // Pressed keys are drawn pressed while "KeyDown" is on.
    EXPECT_TRUE(drawnPressedWhileHeld("С", test::kPatienceMs));

    // Right of the settings window, which opens in the screen's centre.
    ASSERT_NO_FATAL_FAILURE(moveTo(QPoint(1000, 300)));

    // "Настройки..." from the pop-up menu (F7 there): the fourth item, once the menu is open.
    pointAt(QPoint(133, 250));
    const int shownBefore = m_copy->visibleWindowCount();
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitUntil([&] { return m_copy->visibleWindowCount() > shownBefore; })) << "no pop-up menu";
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Return")});
    const QString dialog = m_copy->waitForWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the settings window did not open";
    ASSERT_TRUE(waitUntil([&] { return test::mapState(dialog) == QStringLiteral("IsViewable"); }));

    // The part of the calculator that the settings window does not cover.
    const auto uncoveredPart = [](const QImage& image) {
        return image.isNull() ? image : image.copy(80, 0, image.width() - 80, image.height());
    };
    const auto uncovered = [&] { return uncoveredPart(shot()); };
    const QImage withoutLog = uncoveredPart(shotTaken());
    clickControl(dialog, "logBox");
    EXPECT_NE(changedFrom(withoutLog, uncovered), withoutLog)
        << "the log panel did not appear while the window was open";
    clickControl(dialog, "keyDownBox");

    const QRect close(696, 554, 120, 30);
    clickAt(windowOrigin(dialog) + close.center());
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); })) << "the settings window stayed open";

    const IniFile ini(m_folder.iniPath().toStdString());
    EXPECT_EQ(ini.read("Settings", "ShowLog", "<none>"), "1");
    EXPECT_EQ(ini.read("Settings", "KeyDown", "<none>"), "0");
    EXPECT_EQ(ini.read("Settings", "RM", "<none>"), "+0"); // every key, not only the changed ones

    // "KeyDown" off: a held key is no longer drawn pressed.
    pointAt(QPoint(133, 250));
    // Watched for a few seconds: a busy machine could only
    // hide a fault here, never make one up.
    EXPECT_FALSE(drawnPressedWhileHeld("С", 3000));
}

TEST_F(SettingsSession, F7OpensTheWindowAndEscapeClosesItSavingEverything)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    const QString dialog = m_copy->waitForWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "F7 did not open the settings window";
    // Escape goes to the window that has the keyboard: the settings window, once active.
    ASSERT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == dialog; }));

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); })) << "Escape did not close the window";
    EXPECT_EQ(IniFile(m_folder.iniPath().toStdString()).read("Settings", "RM", "<none>"), "+0")
        << "closing by Escape saves every key";
}

// Minimized although it asks for no minimize button, the modal settings window leaves the
// calculator deaf to clicks: the first press on the calculator brings the settings window back.
TEST_F(SettingsSession, APressOnTheCalculatorBringsBackTheMinimizedSettingsWindow)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    const QString dialog = m_copy->waitForWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "F7 did not open the settings window";
    ASSERT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == dialog; }));

    xdotool({QStringLiteral("windowminimize"), dialog});
    ASSERT_TRUE(waitUntil([&] { return test::mapState(dialog) == QStringLiteral("IsUnMapped"); }))
        << "the window manager did not minimize the settings window";
    clickAt(origin() + QPoint(133, 250)); // the display frame
    EXPECT_TRUE(waitUntil([&] { return test::mapState(dialog) == QStringLiteral("IsViewable"); }))
        << "the settings window stayed minimized";
    EXPECT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == dialog; }))
        << "the settings window was not activated";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); }));
}

} // namespace
} // namespace calc
