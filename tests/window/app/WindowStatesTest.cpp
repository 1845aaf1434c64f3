// The real program as a window among others, in the X session of scripts/x-session.sh (openbox,
// the trayer tray host, the xcompmgr compositor): minimizing into the taskbar and into the tray,
// snapping to the work area's edges while dragged, minimizing after start, translucency, the
// NumLock activation, and an idle program that never wakes up.
#include "shell/IniFile.h"
#include "support/ProgramCopy.h"
#include "support/ProgramFolderCopy.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace calc {
namespace {

using test::Copy;
using test::geometryOf;
using test::mapState;
using test::runTool;
using test::waitUntil;
using test::xdotool;

QString xprop(const QString& window, const QString& property)
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property});
}

bool numLockLit()
{
    static const QRegularExpression lit(QStringLiteral("Num Lock:\\s+on"));
    return lit.match(runTool(QStringLiteral("xset"), {QStringLiteral("q")})).hasMatch();
}

void setNumLock(bool on)
{
    if (numLockLit() != on)
        xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    ASSERT_TRUE(waitUntil([on] { return numLockLit() == on; }));
}

// The total of context switches of every thread of a process: each wake-up adds one.
long long contextSwitches(qint64 pid)
{
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

class WindowStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString problem = test::windowSessionProblem(); !problem.isEmpty())
            FAIL() << problem.toStdString();
        ASSERT_NO_FATAL_FAILURE(m_folder.make(QStringLiteral(CALC_TR48_EXE)));
    }

    void putSettings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        test::putSettingsInto(m_folder.iniPath(), values);
    }

    // Starts the program and waits for its window.
    void start()
    {
        m_copy = std::make_unique<Copy>(m_folder.exe(), m_folder.environment());
        ASSERT_TRUE(m_copy->started());
        m_window = m_copy->waitForWindow();
        ASSERT_FALSE(m_window.isEmpty()) << "the calculator window did not appear";
    }
    void TearDown() override
    {
        if (m_copy) {
            EXPECT_TRUE(m_copy->end(SIGTERM));
        }
    }

    QPoint windowPos() const
    {
        auto g = geometryOf(m_window);
        return QPoint(g[QStringLiteral("X")].toInt(), g[QStringLiteral("Y")].toInt());
    }

    int visibleWindowCount()
    {
        const QString shown =
            xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), m_copy->pid(), QStringLiteral("--name"), QString()});
        return static_cast<int>(shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }

    // The pop-up menu's second item, "Свернуть" / "Развернуть", chosen with the keyboard. A window
    // just brought back may miss the first click while the window manager settles: tried again.
    void chooseMinimizeItem()
    {
        const QPoint p = windowPos() + QPoint(133, 250); // the display frame, no key
        auto menuOpen = [&] {
            const QString shown =
                xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), m_copy->pid(), QStringLiteral("--name"), QString()});
            return shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= 2;
        };
        bool open = false;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
            xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
            xdotool({QStringLiteral("click"), QStringLiteral("3")});
            open = waitUntil(menuOpen, 1500);
        }
        ASSERT_TRUE(open) << "the pop-up menu did not open";
        xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    }

    bool minimized() { return xprop(m_window, QStringLiteral("WM_STATE")).contains(QStringLiteral("Iconic")); }
    bool skipsTaskbar()
    {
        return xprop(m_window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
    }

    // The tray icon's window inside the tray host's panel, as "x y" of its centre; empty while the
    // tray holds no icon of the program.
    QString trayIconCentre()
    {
        const QString tree = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        static const QRegularExpression icon(
            QStringLiteral("\"Calc_TR48\": \\(\"calc_tr48\" "
                           "\"Calc_TR48\"\\)\\s+(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(\\d+)\\+(\\d+)"));
        auto it = icon.globalMatch(tree);
        while (it.hasNext()) {
            const auto m = it.next();
            const int w = m.captured(1).toInt();
            const int h = m.captured(2).toInt();
            if (w < 100 && h < 100) // not the calculator's own window
                return QStringLiteral("%1 %2").arg(m.captured(3).toInt() + w / 2).arg(m.captured(4).toInt() + h / 2);
        }
        return QString();
    }

    // A press on the display frame, moved so that the window's left edge would land at x, released.
    void dragLeftEdgeTo(int x)
    {
        const QPoint from = windowPos() + QPoint(133, 250);
        const QString y = QString::number(from.y());
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), y, QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QString::number(from.x() - 40), y});
        xdotool({QStringLiteral("mousemove"), QString::number(x + 133), y});
        QThread::msleep(200);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    test::ProgramFolderCopy m_folder;
    std::unique_ptr<Copy> m_copy;
    QString m_window;
};

TEST_F(WindowStates, WithoutTrayTheMenuMinimizesIntoTheTaskbarAndTheTaskbarRestores)
{
    putSettings({{"Tray", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    ASSERT_TRUE(waitUntil([&] { return minimized(); })) << "the window was not minimized";
    EXPECT_TRUE(xprop(m_window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
    EXPECT_FALSE(skipsTaskbar());
    EXPECT_TRUE(trayIconCentre().isEmpty());

    // Brought back as the taskbar does it: the menu's item then minimizes again.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }));
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    EXPECT_TRUE(waitUntil([&] { return minimized(); })) << "the menu did not follow the restore";
}

TEST_F(WindowStates, WithTrayTheWindowGoesIntoTheTrayAndAClickOnTheIconBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(trayIconCentre().isEmpty()) << "the tray icon is hidden at start";
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsUnMapped"); }));
    EXPECT_TRUE(skipsTaskbar()) << "no taskbar entry while in the tray";
    QString icon;
    ASSERT_TRUE(waitUntil([&] { return !(icon = trayIconCentre()).isEmpty(); })) << "no icon in the tray host";

    // The right button opens the menu there; Escape closes it.
    const int shownBefore = visibleWindowCount();
    xdotool({QStringLiteral("mousemove"), icon.section(QLatin1Char(' '), 0, 0), icon.section(QLatin1Char(' '), 1, 1),
             QStringLiteral("click"), QStringLiteral("3")});
    EXPECT_TRUE(waitUntil([&] { return visibleWindowCount() > shownBefore; }, 3000)) << "no menu from the tray icon";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return visibleWindowCount() == shownBefore; }, 3000));
    EXPECT_EQ(mapState(m_window), QStringLiteral("IsUnMapped"));

    xdotool({QStringLiteral("mousemove"), icon.section(QLatin1Char(' '), 0, 0), icon.section(QLatin1Char(' '), 1, 1),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
        << "a click on the tray icon did not restore the window";
    EXPECT_TRUE(waitUntil([&] { return !skipsTaskbar(); }));
    EXPECT_FALSE(trayIconCentre().isEmpty()) << "once shown, the icon stays";
}

TEST_F(WindowStates, ADraggedWindowSnapsToTheWorkAreasEdgeUnlessMagnetIsOff)
{
    ASSERT_NO_FATAL_FAILURE(start());
    dragLeftEdgeTo(10);
    EXPECT_TRUE(waitUntil([&] { return windowPos().x() == 0; })) << windowPos().x();
    EXPECT_TRUE(m_copy->end(SIGTERM));
    m_copy.reset();

    putSettings({{"Magnet", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    dragLeftEdgeTo(10);
    EXPECT_TRUE(waitUntil([&] { return windowPos().x() == 10; })) << windowPos().x();
}

TEST_F(WindowStates, Min1MinimizesShortlyAfterTheStart)
{
    putSettings({{"Min1", "1"}, {"Tray", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitUntil([&] { return minimized(); }, 3000)) << "still shown after the start";
}

TEST_F(WindowStates, AlphaMakesTheWholeWindowTranslucentOverWhatIsBehind)
{
    const QString shot = m_folder.scratchPath() + QStringLiteral("/shot.png");
    auto marginAndBackground = [&] {
        EXPECT_TRUE(
            runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}).isEmpty());
        const QImage img(shot);
        const QPoint p = windowPos() + QPoint(2, 2); // the face's white margin
        return std::make_pair(QColor(img.pixel(p)), QColor(img.pixel(5, 1000)));
    };

    putSettings({{"Alpha", "1"}, {"AlphaValue", "50"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // 50 gives 146 of 255, in the property's scale of 2^32 - 1.
    EXPECT_TRUE(waitUntil([&] {
        return xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).contains(QStringLiteral("= 2459079314"));
    })) << xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).toStdString();
    QThread::msleep(300); // the compositor's next frame
    // Translucent, the white margin is not cut away: it shows white blended with the background.
    const auto [margin, background] = marginAndBackground();
    const int expected = background.red() + (255 - background.red()) * 146 / 255;
    EXPECT_NEAR(margin.red(), expected, 4) << "background " << background.red();
    EXPECT_LT(background.red(), 250);
}

TEST_F(WindowStates, OpaqueTheWhiteMarginIsSeeThrough)
{
    const QString shot = m_folder.scratchPath() + QStringLiteral("/shot.png");
    ASSERT_NO_FATAL_FAILURE(start());
    QThread::msleep(300);
    ASSERT_TRUE(runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}).isEmpty());
    const QImage img(shot);
    const QPoint p = windowPos() + QPoint(2, 2);
    EXPECT_EQ(QColor(img.pixel(p)), QColor(img.pixel(5, 1000)));
    EXPECT_TRUE(xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).contains(QStringLiteral("not found")));
}

TEST_F(WindowStates, NumLockMinimizesTheActiveCalculatorAndBringsItBackLeavingNumLockOn)
{
    ASSERT_NO_FATAL_FAILURE(setNumLock(true));
    putSettings({{"NumLock", "1"}, {"Tray", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // The switch-on settles and the watch starts listening.
    ASSERT_TRUE(waitUntil([] { return numLockLit(); }));
    QThread::msleep(800);

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(waitUntil([&] { return minimized(); })) << "the active calculator was not minimized";
    EXPECT_TRUE(waitUntil([] { return numLockLit(); })) << "NumLock was not switched on again";

    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
        << "the minimized calculator was not restored";
    EXPECT_TRUE(waitUntil([] { return numLockLit(); }));

    // Behind another program's window: brought to the front.
    QProcess other;
    other.start(QStringLiteral("xlogo"), {});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString logo;
    ASSERT_TRUE(waitUntil([&] {
        logo = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                        QStringLiteral("^xlogo$")})
                   .section(QLatin1Char('\n'), 0, 0);
        return !logo.isEmpty();
    }));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), logo});
    ASSERT_EQ(xdotool({QStringLiteral("getactivewindow")}), logo);
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == m_window; }))
        << "the calculator was not brought to the front";
    EXPECT_TRUE(waitUntil([] { return numLockLit(); }));
    other.kill();
    other.waitForFinished(5000);
}

// Nothing polls while nothing happens: with the default options, and with the NumLock watch on
// (it waits for the keyboard's indicator events).
TEST_F(WindowStates, AnIdleProgramNeverWakesUp)
{
    for (const char* numLock : {"0", "1"}) {
        SCOPED_TRACE(std::string("NumLock ") + numLock);
        putSettings({{"NumLock", numLock}});
        ASSERT_NO_FATAL_FAILURE(start());
        QThread::msleep(1500); // the start's own work is over
        const qint64 pid = m_copy->pid().toLongLong();
        const long long before = contextSwitches(pid);
        QThread::sleep(10);
        EXPECT_EQ(contextSwitches(pid) - before, 0);
        EXPECT_TRUE(m_copy->end(SIGTERM));
        m_copy.reset();
    }
}

} // namespace
} // namespace calc
