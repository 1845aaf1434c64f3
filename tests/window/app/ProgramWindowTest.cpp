// The real program in a real X session: what it leaves in sys.ini from its start to its end by a
// signal, the stored size on screen, and the hand-over of a second copy to the running one. Runs
// only inside scripts/x-session.sh.
#include "shell/Settings.h"
#include "support/RealProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace calc {
namespace {

using Strings = std::vector<std::string>;

using test::geometryOf;
using test::mapState;
using test::runTool;
using test::screenRectOf;
using test::waitUntil;
using test::xdotool;

class ProgramOnScreen : public test::RealProgramFixture
{
protected:
    ProgramOnScreen() { m_launchInSetUp = false; }

    QString iniPath() const { return m_folder.iniPath(); }
    QByteArray fileBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Strings keysInFile() const
    {
        Strings keys;
        for (const QByteArray& line : fileBytes().split('\n')) {
            if (line.contains('='))
                keys.push_back(line.left(line.indexOf('=')).toStdString());
        }
        return keys;
    }
};

TEST_F(ProgramOnScreen, AFirstStartWritesSizeAndPlaceAndSigtermSavesEveryKey)
{
    auto copy = startCopy();
    const QString window = copy->waitForWindow();
    ASSERT_FALSE(window.isEmpty()) << "the calculator window did not appear";

    EXPECT_EQ(keysInFile(), (Strings{"Size1", "Size2", "Size3", "Size4", "PositionTop", "PositionLeft"}));
    EXPECT_EQ(fileValue("Size1") + fileValue("Size2") + fileValue("Size3") + fileValue("Size4"), "0100");
    auto g = geometryOf(window);
    EXPECT_EQ(g[QStringLiteral("WIDTH")], QStringLiteral("266"));
    EXPECT_EQ(g[QStringLiteral("HEIGHT")], QStringLiteral("479"));
    // Opened centred on the screen where the window manager put it, and that is the place written.
    EXPECT_EQ(g[QStringLiteral("X")].toStdString(), fileValue("PositionLeft"));
    EXPECT_EQ(g[QStringLiteral("Y")].toStdString(), fileValue("PositionTop"));
    const QStringList screen = xdotool({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
    ASSERT_EQ(screen.size(), 2);
    const QRect placed = screenRectOf(window);
    EXPECT_EQ(placed.topLeft(), QPoint((screen[0].toInt() - 266) / 2, (screen[1].toInt() - 479) / 2));
    EXPECT_EQ(std::to_string(placed.x()), fileValue("PositionLeft"));
    EXPECT_EQ(std::to_string(placed.y()), fileValue("PositionTop"));

    // Moved once the start's own work (the first activation, which reads the place back) is over,
    // and the end comes once the program has taken the move in.
    ASSERT_TRUE(copy->waitUntilQuiet(1000)) << "the program did not go quiet after its start";
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("100"), QStringLiteral("150")});
    ASSERT_TRUE(waitUntil([&] { return geometryOf(window)[QStringLiteral("X")] == QStringLiteral("100"); }));
    ASSERT_TRUE(copy->waitUntilQuiet(1000)) << "the program did not go quiet after the move";

    ASSERT_TRUE(copy->end(SIGTERM));
    // Every key, once.
    const Strings keys = keysInFile();
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key written twice";
    EXPECT_EQ(keys.size(), kSettingCount);
    EXPECT_EQ(fileValue("PositionLeft"), "100");
    EXPECT_EQ(fileValue("PositionTop"), "150");
    EXPECT_TRUE(QFile::exists(m_folder.logPath()));
    EXPECT_TRUE(copy->process().readAllStandardError().isEmpty());
}

TEST_F(ProgramOnScreen, ExitFromTheMenuSavesEveryKey)
{
    auto copy = startCopy();
    const QString window = copy->waitForWindow();
    ASSERT_FALSE(window.isEmpty());
    auto g = geometryOf(window);
    const int x = g[QStringLiteral("X")].toInt() + 133; // the display frame, no key
    const int y = g[QStringLiteral("Y")].toInt() + 250;
    xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitUntil([&] { return copy->visibleWindowCount() >= 2; })) << "the pop-up menu did not open";
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}); // the last item, "Выход"
    ASSERT_TRUE(copy->process().waitForFinished(test::kPatienceMs));
    EXPECT_EQ(copy->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy->process().exitCode(), 0);
    EXPECT_EQ(keysInFile().size(), kSettingCount);
    EXPECT_EQ(fileValue("PositionLeft"), g[QStringLiteral("X")].toStdString());
}

TEST_F(ProgramOnScreen, TheStoredSizeAndStayOnTopTakeEffect)
{
    putSettings({{"Size1", "0"}, {"Size2", "0"}, {"Size3", "1"}, {"Size4", "0"}, {"AlwaysTop", "1"}});
    auto copy = startCopy();
    const QString window = copy->waitForWindow();
    ASSERT_FALSE(window.isEmpty());
    auto g = geometryOf(window);
    EXPECT_EQ(g[QStringLiteral("WIDTH")], QStringLiteral("355"));
    EXPECT_EQ(g[QStringLiteral("HEIGHT")], QStringLiteral("639"));
    EXPECT_TRUE(waitUntil([&] {
        return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
            .contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }));
    EXPECT_TRUE(copy->end(SIGINT));
    EXPECT_EQ(fileValue("Size3"), "1");
    EXPECT_EQ(fileValue("AlwaysTop"), "1");
}

TEST_F(ProgramOnScreen, ASecondCopyRestoresTheFirstAndEndsWithoutAWindow)
{
    putSettings({{"NoCopyPrg", "1"}});
    auto first = startCopy();
    const QString window = first->waitForWindow();
    ASSERT_FALSE(window.isEmpty());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("windowminimize"), window});
    ASSERT_TRUE(waitUntil([&] { return mapState(window) != QStringLiteral("IsViewable"); }));
    // Losing the activation after the start's log refresh saves the log and writes the memory:
    // that write is the running copy's, and it is done before the second copy starts.
    ASSERT_TRUE(waitUntil([&] { return fileValue("RM") == "+0"; }));
    const QByteArray before = fileBytes();

    auto second = startCopy();
    bool ownWindow = false;
    const bool ended = waitUntil([&] {
        ownWindow = ownWindow || !second->visibleWindow().isEmpty();
        return second->process().state() == QProcess::NotRunning || second->process().waitForFinished(50);
    });
    ASSERT_TRUE(ended) << "the second copy did not end";
    EXPECT_EQ(second->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->process().exitCode(), 0);
    EXPECT_FALSE(ownWindow);
    EXPECT_TRUE(waitUntil([&] { return mapState(window) == QStringLiteral("IsViewable"); }))
        << "the running copy was not restored";
    EXPECT_EQ(fileBytes().toStdString(), before.toStdString()) << "the second copy wrote nothing";
    EXPECT_EQ(first->visibleWindow(), window);
    EXPECT_TRUE(first->end(SIGTERM));
}

TEST_F(ProgramOnScreen, WithoutNoCopyPrgASecondCopyRunsBesideTheFirst)
{
    putSettings({{"NoCopyPrg", "0"}});
    auto first = startCopy();
    ASSERT_FALSE(first->waitForWindow().isEmpty());
    auto second = startCopy();
    EXPECT_FALSE(second->waitForWindow().isEmpty());
    EXPECT_TRUE(second->end(SIGTERM));
    EXPECT_TRUE(first->end(SIGTERM));
}

TEST_F(ProgramOnScreen, WithoutSysTheFailuresAreReportedWithoutBlocking)
{
    ASSERT_TRUE(QDir(m_folder.programDir() + QStringLiteral("/Sys")).removeRecursively());
    auto copy = startCopy();
    ASSERT_FALSE(copy->waitForWindow().isEmpty()) << "a message box held the start";
    ASSERT_TRUE(copy->end(SIGTERM)) << "a message box held the end";
    const QString err = QString::fromUtf8(copy->process().readAllStandardError());
    EXPECT_EQ(err.count(QStringLiteral("Не удалось записать файл настроек")), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(iniPath())) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_folder.programDir() + QStringLiteral("/Sys")));
}

TEST_F(ProgramOnScreen, SighupAndAFloodOfSigtermsEndWithTheSave)
{
    struct Case
    {
        const char* what;
        int signal;
        int count;
        int left;
    };
    // Far more signals than a socket holds one-byte writes.
    const Case cases[] = {{"SIGHUP", SIGHUP, 1, 100}, {"a flood of SIGTERMs", SIGTERM, 20000, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto copy = startCopy();
        const QString window = copy->waitForWindow();
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(copy->waitUntilQuiet(1000)) << "the program did not go quiet after its start";
        xdotool({QStringLiteral("windowmove"), window, QString::number(c.left), QStringLiteral("150")});
        ASSERT_TRUE(waitUntil([&] { return geometryOf(window)[QStringLiteral("X")] == QString::number(c.left); }));
        ASSERT_TRUE(copy->waitUntilQuiet(1000)) << "the program did not go quiet after the move";

        // The copy is not reaped before the wait below, so its number stays its own meanwhile.
        for (int i = 0; i < c.count; ++i)
            ::kill(static_cast<pid_t>(copy->pid()), c.signal);
        ASSERT_TRUE(copy->process().waitForFinished(test::kPatienceMs)) << "the copy did not end";
        EXPECT_EQ(copy->process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->process().exitCode(), 0);
        EXPECT_EQ(keysInFile().size(), kSettingCount);
        EXPECT_EQ(fileValue("PositionLeft"), std::to_string(c.left));
    }
}

// The display goes away under the running program (the X server ends): the program ends, saving
// as at any other end.
TEST_F(ProgramOnScreen, ALostDisplayEndsTheProgramWithTheSave)
{
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(test::kPatienceMs)) << "Xvfb did not start";
    QByteArray number;
    ASSERT_TRUE(waitUntil([&] {
        server.waitForReadyRead(50);
        number += server.readAllStandardOutput();
        return number.contains('\n');
    })) << "Xvfb gave no display";
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));

    auto copy = startCopy(env);
    // The first start writes the place once its window is laid out; then the event loop runs.
    ASSERT_TRUE(waitUntil([&] { return keysInFile().size() == 6; })) << "the program did not start";
    ASSERT_TRUE(copy->waitUntilQuiet(1000)) << "the program did not go quiet after its start";

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(test::kPatienceMs));
    ASSERT_TRUE(copy->process().waitForFinished(test::kPatienceMs)) << "the program outlived its display";
    EXPECT_EQ(keysInFile().size(), kSettingCount) << "the end did not save";
    EXPECT_TRUE(QFile::exists(m_folder.logPath()));
}

// A program folder whose name is bytes that are not text (Linux allows any but "/" and NUL),
// started through a link with a plain name, from a working folder that has a "Sys" of its own.
// The screen-height face is drawn at the first start only: it is kept in Sys/Cache, and the next
// start shows it from there, the same pixels, without loading the vector renderer.
TEST_F(ProgramOnScreen, TheScreenHeightFaceIsDrawnOnceAndReadBackAtTheNextStart)
{
    putSettings({{"Size1", "0"}, {"Size2", "0"}, {"Size3", "0"}, {"Size4", "1"}});
    const QDir cache(m_folder.programDir() + QStringLiteral("/Sys/Cache"));
    const auto keptFaces = [&] { return cache.entryList({QStringLiteral("face-*.bin")}, QDir::Files).size(); };
    const auto rendererLoaded = [](const test::Copy& copy) {
        const QString mapped = copy.maps();
        EXPECT_FALSE(mapped.isEmpty());
        return mapped.contains(QStringLiteral("libQt6Svg"));
    };
    // The window's pixels as the screen shows them.
    const auto shot = [&](const QString& window, const QString& name) {
        const QString file = m_folder.scratchPath() + QLatin1Char('/') + name;
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };

    // Where the pixels of two shots differ, for the failure's message.
    const auto differences = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return QStringLiteral("sizes differ");
        int count = 0;
        QRect where;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    ++count;
                    where |= QRect(x, y, 1, 1);
                }
        return QStringLiteral("%1 pixels in %2x%3+%4+%5")
            .arg(count)
            .arg(where.width())
            .arg(where.height())
            .arg(where.x())
            .arg(where.y());
    };

    // The pointer well off the window: no hover or tooltip in either shot.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("10000"), QStringLiteral("10000")});
    ASSERT_EQ(keptFaces(), 0);
    auto first = startCopy();
    const QString drawnWindow = first->waitForWindow();
    ASSERT_FALSE(drawnWindow.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return keptFaces() == 1; })) << "the drawn face was not kept";
    ASSERT_TRUE(first->waitUntilQuiet(500));
    EXPECT_TRUE(rendererLoaded(*first)) << "the first start draws the face";
    const QImage drawn = shot(drawnWindow, QStringLiteral("drawn.png"));
    ASSERT_FALSE(drawn.isNull());
    auto drawnPlace = geometryOf(drawnWindow);
    ASSERT_TRUE(first->end(SIGTERM));

    auto second = startCopy();
    const QString readWindow = second->waitForWindow();
    ASSERT_FALSE(readWindow.isEmpty());
    ASSERT_TRUE(second->waitUntilQuiet(500));
    EXPECT_FALSE(rendererLoaded(*second)) << "the kept face was drawn again";
    for (const char* value : {"X", "Y", "WIDTH", "HEIGHT"})
        EXPECT_EQ(geometryOf(readWindow)[QLatin1String(value)], drawnPlace[QLatin1String(value)]) << value;
    const QImage read = shot(readWindow, QStringLiteral("read.png"));
    EXPECT_TRUE(read == drawn) << "the kept face shows other pixels: " << differences(read, drawn).toStdString();
    EXPECT_EQ(keptFaces(), 1);
    ASSERT_TRUE(second->end(SIGTERM));
}

TEST_F(ProgramOnScreen, AProgramFolderNamedWithBytesThatAreNotTextKeepsItsOwnFiles)
{
    namespace fs = std::filesystem;
    const fs::path scratch(m_folder.scratchPath().toStdString());
    const fs::path plain(m_folder.programDir().toStdString());
    const fs::path odd = scratch / std::string("Calc \xFF\xFE 100%");
    fs::rename(plain, odd);
    // Put back under its plain name at the end, so that the scratch folder can be removed.
    struct PutBack
    {
        fs::path from, to;
        ~PutBack()
        {
            std::error_code ec;
            fs::rename(from, to, ec);
        }
    } putBack{odd, plain};
    fs::create_directory_symlink(odd, scratch / "link");

    const fs::path work = scratch / "work";
    fs::create_directories(work / "Sys");
    fs::create_directories(work / "Help");
    const QByteArray foreignIni = "[Settings]\r\nPositionTop=7\r\n";
    const QByteArray foreignLog = "2 + 2 = 4\r\n";
    auto put = [](const fs::path& file, const QByteArray& bytes) {
        QFile f(QString::fromStdString(file.string()));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // Read by its bytes: a QString cannot name the program's folder.
    auto bytesOf = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return QByteArray::fromStdString(bytes);
    };
    ASSERT_TRUE(put(work / "Sys" / "sys.ini", foreignIni));
    ASSERT_TRUE(put(work / "Sys" / "log.txt", foreignLog));

    test::Copy copy(QString::fromStdString((scratch / "link" / "calc_tr48").string()), m_folder.environment(),
                    QString::fromStdString(work.string()));
    ASSERT_TRUE(copy.started());
    ASSERT_FALSE(copy.waitForWindow().isEmpty()) << "the calculator window did not appear";
    ASSERT_TRUE(copy.waitUntilQuiet(1000)) << "the program did not go quiet after its start";
    ASSERT_TRUE(copy.end(SIGTERM));

    EXPECT_EQ(bytesOf(work / "Sys" / "sys.ini"), foreignIni);
    EXPECT_EQ(bytesOf(work / "Sys" / "log.txt"), foreignLog);
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "Sys"), fs::directory_iterator()), 2) << "a file was left";
    std::size_t ownKeys = 0;
    for (const QByteArray& line : bytesOf(odd / "Sys" / "sys.ini").split('\n'))
        ownKeys += line.contains('=') ? 1u : 0u;
    EXPECT_EQ(ownKeys, kSettingCount) << "the program's own settings were not saved";
    EXPECT_TRUE(fs::exists(odd / "Sys" / "log.txt"));
    const QByteArray said = copy.process().readAllStandardError();
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
}

} // namespace
} // namespace calc
