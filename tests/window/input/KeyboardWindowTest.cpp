// The real program typed at with real X key events (xdotool through XTest): the main keyboard and
// the keypad, random keys on a loaded machine against the batch mode, a held key drawn pressed, the
// indicator-only form, docking, and the clipboard shared with another program (xclip). Runs only
// inside scripts/x-session.sh.
#include "face/geometry/HitMap.h"
#include "support/RealProgramFixture.h"
#include "util/Cp1251.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

namespace calc::input {
namespace {

using test::runTool;
using test::waitUntil;
using test::xdotool;

class TypedAt : public test::RealProgramFixture
{
protected:
    TypedAt() { m_launchInSetUp = false; }

    void SetUp() override
    {
        RealProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_NO_FATAL_FAILURE(moveTo(QPoint(300, 200)));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
        ASSERT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == m_window; }));
        ASSERT_NO_FATAL_FAILURE(setNumLock(true));
    }

    static bool numLockOn()
    {
        return runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("xset q | grep -o 'Num Lock: *on'")})
            .contains(QStringLiteral("on"));
    }
    static void setNumLock(bool on)
    {
        if (numLockOn() != on)
            xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
        ASSERT_TRUE(waitUntil([&] { return numLockOn() == on; }));
    }

    // Keys by keysym, each pressed and released. The repeat guard swallows only the same key twice
    // in a row, so keys that differ from the one before need no pause between them.
    static void keys(const QStringList& names)
    {
        QString previous;
        for (const QString& name : names) {
            ASSERT_NE(name, previous) << "the same key twice in a row: wait for the first one's effect";
            xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), name});
            previous = name;
        }
    }

    // The clipboard as another program reads it; empty when its owner does not answer within a
    // second.
    static QString clipboard()
    {
        return runTool(QStringLiteral("timeout"), {QStringLiteral("1"), QStringLiteral("xclip"), QStringLiteral("-o"),
                                                   QStringLiteral("-selection"), QStringLiteral("clipboard")});
    }

    // Ctrl+C, then the clipboard as another program reads it, once it holds the expected text (or
    // what it held last when it never did).
    QString copied(const QString& expected)
    {
        keys({QStringLiteral("ctrl+c")});
        return copiedAlready(expected);
    }

    // The clipboard once it holds the expected text (or what it held last when it never did),
    // without a copy of its own.
    QString copiedAlready(const QString& expected)
    {
        QString text;
        waitUntil([&] {
            text = clipboard();
            return text == expected;
        });
        return text;
    }

    // How long the X server waits before a held key repeats.
    static int autoRepeatDelayMs()
    {
        const QString q = runTool(QStringLiteral("xset"), {QStringLiteral("q")});
        const int delay =
            q.section(QStringLiteral("auto repeat delay:"), 1).simplified().section(QLatin1Char(' '), 0, 0).toInt();
        return delay > 0 ? delay : 1000;
    }

    QImage windowPicture()
    {
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), m_window, QStringLiteral("png:-")});
        if (!import.waitForFinished(10000))
            return QImage();
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    }
};

TEST_F(TypedAt, TheMainKeyboardAndTheKeypadCompute)
{
    keys({"1", "5", "shift+equal", "2", "0", "minus", "1", "0", "equal"});
    EXPECT_EQ(copied(QStringLiteral("25")), QStringLiteral("25"));

    keys({"Escape", "KP_7", "KP_Multiply", "KP_6", "KP_Enter"});
    EXPECT_EQ(copied(QStringLiteral("42")), QStringLiteral("42"));
    // "->" + * is the square root.
    keys({"KP_8", "KP_1"});
    xdotool({QStringLiteral("keydown"), QStringLiteral("Right")});
    keys({"KP_Multiply"});
    xdotool({QStringLiteral("keyup"), QStringLiteral("Right")});
    EXPECT_EQ(copied(QStringLiteral("9")), QStringLiteral("9"));
    EXPECT_TRUE(numLockOn());

    // "->" + NumLock is the clear key, and NumLock comes back on.
    keys({"KP_4"});
    xdotool({QStringLiteral("keydown"), QStringLiteral("Right")});
    keys({"Num_Lock"});
    xdotool({QStringLiteral("keyup"), QStringLiteral("Right")});
    EXPECT_TRUE(waitUntil([] { return numLockOn(); }));
    EXPECT_EQ(copied(QStringLiteral("0")), QStringLiteral("0"));
}

// Keys typed while the program cannot handle them (stopped here, as a slow repaint or a loaded
// machine would hold it) queue up and are then handled back to back: they count as far apart as
// they were typed, and a bounce within the repeat guard still counts once.
TEST_F(TypedAt, KeysTypedWhileTheProgramIsBusyAreNotLost)
{
    const auto pid = static_cast<pid_t>(m_copy->pid());
    const auto stopped = [pid]() -> bool {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 1).trimmed().startsWith('T');
    };
    struct Case
    {
        const char* delayMs;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {{"60", "1 2 2 3 3 3", "122333"}, {"0", "5 5", "5"}};
    for (const Case& c : cases) {
        keys({"Escape"});
        ASSERT_EQ(copied(QStringLiteral("0")), QStringLiteral("0"));
        ::kill(pid, SIGSTOP);
        ASSERT_TRUE(waitUntil(stopped)) << "the program did not stop";
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QString::fromLatin1(c.delayMs)};
        args << QString::fromLatin1(c.keys).split(QLatin1Char(' '));
        xdotool(args);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return !stopped(); }));
        const QString expected = QString::fromLatin1(c.shown);
        EXPECT_EQ(copied(expected), expected) << c.keys << " typed " << c.delayMs << " ms apart";
    }
}

// What the batch mode makes of keys: the log file it would leave (the last lines, Windows-1251,
// CR LF after each) and the clipboard after a copy at the end.
struct BatchResult
{
    QByteArray logFile;
    QString clipboard;
    QString problem;
};

BatchResult runBatch(const QStringList& tokens)
{
    BatchResult result;
    QProcess batch;
    batch.start(QStringLiteral(CALC_TR48_EXE), {QStringLiteral("--batch")});
    if (!batch.waitForStarted(test::kPatienceMs)) {
        result.problem = QStringLiteral("the batch mode did not start");
        return result;
    }
    batch.write((tokens.join(QLatin1Char(' ')) + QStringLiteral(" :copy :log\n")).toUtf8());
    batch.closeWriteChannel();
    if (!batch.waitForFinished(test::kPatienceMs) || batch.exitCode() != 0) {
        result.problem = QStringLiteral("the batch mode failed: ") + QString::fromUtf8(batch.readAllStandardError());
        return result;
    }
    QJsonArray log;
    for (const QByteArray& line : batch.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QStringLiteral("clipboard")))
            result.clipboard = object.value(QStringLiteral("clipboard")).toString();
        if (object.contains(QStringLiteral("log")))
            log = object.value(QStringLiteral("log")).toArray();
    }
    if (log.isEmpty())
        result.problem = QStringLiteral("the batch mode wrote no log");
    constexpr qsizetype kFileLines = 100;
    for (qsizetype i = std::max<qsizetype>(0, log.size() - kFileLines); i < log.size(); ++i) {
        const std::string bytes = cp1251::fromUtf8(log.at(i).toString().toStdString());
        result.logFile.append(bytes.data(), qsizetype(bytes.size()));
        result.logFile.append("\r\n");
    }
    return result;
}

// Hundreds of random keys of the main keyboard and the keypad, typed through XTest while two busy
// loops hold both cores: the log file after the exit is byte for byte what the batch mode logs for
// the same keys, so that no key was lost, doubled or taken out of turn. The same key may come twice
// in a row, each press far enough from the one before to be a press of its own. CALC_TEST_SEED
// plays a printed seed again.
TEST_F(TypedAt, RandomKeysTypedOnALoadedMachineLogAsTheBatchModeDoes)
{
    // The keypad's digits by the keysyms of their first level: xdotool reaches "KP_1" and the like
    // by pressing NumLock around the key, while "KP_End" presses the key alone, which NumLock's
    // light (on) makes the digit.
    struct TypedKey
    {
        const char* keysym; // as xdotool names it, with its modifiers
        const char* token;  // the batch mode's name of the key it presses
    };
    static const TypedKey kKeys[] = {
        {"0", "0"},
        {"1", "1"},
        {"2", "2"},
        {"3", "3"},
        {"4", "4"},
        {"5", "5"},
        {"6", "6"},
        {"7", "7"},
        {"8", "8"},
        {"9", "9"},
        {"period", "."},
        {"comma", "."},
        {"shift+equal", "+"},
        {"minus", "-"},
        {"shift+8", "*"},
        {"slash", "/"},
        {"equal", "="},
        {"Return", "="},
        {"shift+minus", "/-/"},
        {"shift+5", "%"},
        {"s", "SQRT"},
        {"c", "С"},
        {"Escape", "С"},
        {"Delete", "СК"},
        {"BackSpace", "BS"},
        {"p", "ПХ"},
        {"ctrl+p", "СП"},
        {"ctrl+equal", "П+"},
        {"ctrl+minus", "П-"},
        {"KP_Insert", "0"},
        {"KP_End", "1"},
        {"KP_Down", "2"},
        {"KP_Next", "3"},
        {"KP_Left", "4"},
        {"KP_Begin", "5"},
        {"KP_Right", "6"},
        {"KP_Home", "7"},
        {"KP_Up", "8"},
        {"KP_Prior", "9"},
        {"KP_Delete", "."},
        {"KP_Add", "+"},
        {"KP_Subtract", "-"},
        {"KP_Multiply", "*"},
        {"KP_Divide", "/"},
        {"KP_Enter", "="},
    };
    const unsigned seed = qEnvironmentVariableIsSet("CALC_TEST_SEED")
                              ? static_cast<unsigned>(qEnvironmentVariableIntValue("CALC_TEST_SEED"))
                              : std::random_device{}();
    std::cout << "random keys: seed " << seed << " (CALC_TEST_SEED=" << seed << " types them again)" << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kKeys) - 1);
    QStringList typed;
    QStringList tokens;
    for (int i = 0; i < 300; ++i) {
        const TypedKey& key = kKeys[pick(random)];
        typed << QString::fromUtf8(key.keysym);
        tokens << QString::fromUtf8(key.token);
    }
    const BatchResult expected = runBatch(tokens);
    ASSERT_TRUE(expected.problem.isEmpty()) << expected.problem.toStdString();

    std::vector<std::unique_ptr<QProcess>> loops;
    for (int i = 0; i < 2; ++i) {
        auto loop = std::make_unique<QProcess>();
        loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        ASSERT_TRUE(loop->waitForStarted(test::kPatienceMs));
        loops.push_back(std::move(loop));
    }
    // Far enough apart for the repeat guard by the events' own times, however late they are handled.
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    args << typed << QStringLiteral("ctrl+c");
    QProcess typing;
    typing.start(QStringLiteral("xdotool"), args);
    const bool typedAll = typing.waitForFinished(5 * test::kPatienceMs);
    for (const auto& loop : loops) {
        loop->kill();
        loop->waitForFinished(test::kPatienceMs);
    }
    ASSERT_TRUE(typedAll) << "xdotool did not finish typing";

    // The copy at the end is handled after every key before it.
    EXPECT_EQ(copiedAlready(expected.clipboard), expected.clipboard);
    ASSERT_TRUE(m_copy->waitUntilQuiet(1000)) << "the program did not go quiet after the keys";
    const QByteArray log = endAndReadLog(SIGTERM);
    EXPECT_EQ(log, expected.logFile) << "typed: " << typed.join(QLatin1Char(' ')).toStdString();
    if (log != expected.logFile) {
        // Line by line, readable: where the two part.
        const auto lines = [](const QByteArray& file) {
            std::vector<std::string> out;
            for (const QByteArray& line : file.split('\n'))
                out.push_back(cp1251::toUtf8(line.toStdString()));
            return out;
        };
        EXPECT_EQ(lines(log), lines(expected.logFile));
    }
}

TEST_F(TypedAt, AHeldKeyIsDrawnPressedUntilReleasedAndTypesOnce)
{
    const auto p = face::gridPointOf(Key::Digit5, 266, 479);
    ASSERT_TRUE(p.has_value());
    const QRect around(p->x - 15, p->y - 10, 30, 20);
    const QImage before = windowPicture().copy(around);
    ASSERT_FALSE(before.isNull());

    xdotool({QStringLiteral("keydown"), QStringLiteral("5")});
    QImage held;
    EXPECT_TRUE(waitUntil([&] {
        held = windowPicture().copy(around);
        return held != before;
    })) << "the key is drawn pressed while held";
    // Held on past the server's automatic repeat delay and a few repeats: the repeats type nothing.
    QThread::msleep(static_cast<unsigned long>(autoRepeatDelayMs() + 200));
    EXPECT_NE(windowPicture().copy(around), before) << "still drawn pressed while the key repeats";
    xdotool({QStringLiteral("keyup"), QStringLiteral("5")});
    QImage after;
    waitUntil([&] {
        after = windowPicture().copy(around);
        return after == before;
    });
    EXPECT_EQ(after, before) << "and up again after the release";
    EXPECT_EQ(copied(QStringLiteral("5")), QStringLiteral("5"));
}

TEST_F(TypedAt, F9ShowsTheIndicatorAloneAndCtrlRightDocks)
{
    const int fullHeight = geometryValue("HEIGHT");
    keys({"F9"});
    EXPECT_TRUE(waitUntil([&] { return geometryValue("HEIGHT") < fullHeight / 2; }));
    keys({"F9"});
    EXPECT_TRUE(waitUntil([&] { return geometryValue("HEIGHT") == fullHeight; }));

    const int top = geometryValue("Y");
    keys({"ctrl+Right"});
    EXPECT_TRUE(waitUntil([&] { return geometryValue("X") == 1280 - geometryValue("WIDTH"); })) << geometryValue("X");
    EXPECT_EQ(geometryValue("Y"), top);
    keys({"ctrl+Left"});
    EXPECT_TRUE(waitUntil([&] { return geometryValue("X") == 0; })) << geometryValue("X");
}

TEST_F(TypedAt, CtrlVPastesWhatAnotherProgramCopied)
{
    runTool(QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("printf -- -3.75 | xclip -selection clipboard >/dev/null 2>&1")});
    ASSERT_EQ(clipboard(), QStringLiteral("-3.75"));
    keys({"ctrl+v", "shift+equal", "1", "equal"});
    EXPECT_EQ(copied(QStringLiteral("-2.75")), QStringLiteral("-2.75"));

    // Four megabytes of digits: refused without being read, the indicator keeps its number.
    runTool(QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("head -c 4194304 /dev/zero | tr '\\0' 7 | xclip -selection clipboard >/dev/null 2>&1")});
    keys({"Escape", "4", "ctrl+v"});
    EXPECT_EQ(copied(QStringLiteral("4")), QStringLiteral("4"));
}

TEST_F(TypedAt, AClipboardOwnerThatNeverAnswersDoesNotHangThePaste)
{
    // xclip in the foreground owns the clipboard, then stops answering.
    QProcess owner;
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.setStandardOutputFile(QProcess::nullDevice());
    owner.write("8");
    owner.waitForBytesWritten(5000);
    owner.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return clipboard() == QStringLiteral("8"); }));
    const auto pid = static_cast<pid_t>(owner.processId());
    ::kill(pid, SIGSTOP);

    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    keys({"ctrl+v", "7"});
    const QString after = copied(QStringLiteral("7"));
    const qint64 took = QDateTime::currentMSecsSinceEpoch() - start;
    ::kill(pid, SIGCONT);
    owner.kill();
    owner.waitForFinished(5000);

    EXPECT_EQ(after, QStringLiteral("7")); // nothing was pasted
    EXPECT_LT(took, 3000) << "the program waited " << took << " ms for the clipboard";
}

} // namespace
} // namespace calc::input
