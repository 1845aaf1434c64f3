/*
 * Runs the saving and loading of the log against real files in a temporary folder that is set up
 * anew for each test. A test puts lines into a MemoLog, or raw bytes into the file, calls the save
 * or the load, and compares the bytes on disk or the lines in memory. A save can also shorten the
 * memo it is given, so some tests check both sides. The failure tests check for a false result and
 * for old content left as it was.
 */
#include "log/LogFile.h"

#include "support/RecordingHost.h"
#include "support/TestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace calc {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class LogFileTest : public ::testing::Test
{
protected:
    // The process id and the test name in the folder name keep test programs that run at the same
    // time apart. What an earlier run with the same name left behind is removed first. Sys has to
    // be made here because a save does not create it.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("calc_log_test_" + std::to_string(test::currentProcessId()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Sys");
        file = logFilePath(dir);
    }
    void TearDown() override
    {
        // The error code overloads keep the cleanup from throwing, for example where a test never
        // made the file. Rights come back before the removal, since a folder without write
        // permission does not let its entries be deleted.
        std::error_code ec;
        fs::permissions(dir / "Sys", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec); // Windows keeps read-only files
        fs::remove_all(dir, ec);
    }

    void writeBytes(const std::string& bytes)
    {
        // Binary mode keeps Windows from turning LF into CR LF, which would spoil the line end
        // cases. The stream closes when the function returns, so the bytes are in the file before
        // a load reads it.
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    std::string readBytes() const
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Leaves the file in place, so a caller can load it again. EXPECT is used because ASSERT
    // returns without a value and does not compile in a function that returns one.
    Lines loaded(const std::string& bytes)
    {
        writeBytes(bytes);
        MemoLog memo;
        EXPECT_TRUE(loadLogFile(file, memo));
        return memo.lines();
    }

    fs::path dir;
    fs::path file;
};

TEST_F(LogFileTest, PathIsSysLogTxtInTheProgramFolder)
{
    EXPECT_EQ(logFilePath("/opt/calc"), fs::path("/opt/calc/Sys/log.txt"));
}

TEST_F(LogFileTest, SavesWindows1251WithCrLfAfterEveryLine)
{
    MemoLog memo;
    memo.setLines({"15 + 20 =\u00A035", "sin(30\u00B0) =>", "П= П+124 =\u00A0124", ""});
    ASSERT_TRUE(saveLogFile(file, memo));
    EXPECT_EQ(readBytes(), "15 + 20 =\xA0"
                           "35\r\n"
                           "sin(30\xB0) =>\r\n"
                           "\xCF= \xCF+124 =\xA0"
                           "124\r\n"
                           "\r\n");
    // Nothing but the log itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Sys"), fs::directory_iterator()), 1);
}

TEST_F(LogFileTest, SaveKeepsTheLast100LinesInTheFileAndInMemory)
{
    Lines lines;
    for (int i = 0; i < 130; ++i)
        lines.push_back("line " + std::to_string(i));
    MemoLog memo;
    memo.setLines(lines);
    ASSERT_TRUE(saveLogFile(file, memo));

    const Lines kept(lines.begin() + 30, lines.end());
    EXPECT_EQ(memo.lines(), kept);
    std::string expected;
    for (const auto& line : kept)
        expected += line + "\r\n";
    EXPECT_EQ(readBytes(), expected);
}

TEST_F(LogFileTest, SaveReplacesTheWholeEarlierContent)
{
    // The old content is far longer than the 13 bytes of the new one, so a write over it without
    // truncation would leave x characters at the end.
    writeBytes(std::string(5000, 'x'));
    MemoLog memo;
    memo.setLines({"1 + 1 =\u00A02", ""});
    ASSERT_TRUE(saveLogFile(file, memo));
    EXPECT_EQ(readBytes(), "1 + 1 =\xA0"
                           "2\r\n\r\n");
}

TEST_F(LogFileTest, LineEndsOfEveryKind)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // CR LF counts as one line end, a CR or LF on its own as another. After the last line an empty
    // one is added for the line in progress, unless the last line is empty already: "a\r\nb\r\n"
    // gives a, b and an empty line, while "a\r\n\r\n" gives just a and an empty line.
    const Case cases[] = {
        {"CR LF, last line ended", "a\r\nb\r\n", {"a", "b", ""}},
        {"unfinished last line gets an empty line", "a\r\n3 + 5", {"a", "3 + 5", ""}},
        {"file saved with an empty line in progress", "a\r\n\r\n", {"a", ""}},
        {"lone LF and lone CR", "a\nb\rc\r\n", {"a", "b", "c", ""}},
        {"CR then CR LF is an empty line", "a\r\r\nb", {"a", "", "b", ""}},
        {"LF CR is two line ends", "a\n\rb\n", {"a", "", "b", ""}},
        {"only a line end", "\r\n", {""}},
        {"empty file", "", {""}},
        {"Cyrillic and the no-break space",
         "\xCF= \xCF-66 =\xA0"
         "58\r\n",
         {"П= П-66 =\u00A058", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loaded(c.bytes), c.lines) << c.name;
}

TEST_F(LogFileTest, SavedLogLoadsBackUnchanged)
{
    MemoLog memo;
    // In Windows-1251 Ё and ё lie apart from the unbroken run of the other Russian letters, so a
    // conversion by a plain offset would lose them. The blank at the end of "(-3) + " has to
    // survive too.
    const Lines lines = {"arcsin(0.5)\u00B0 =>", "30", "(-3) + ", "Ёё", ""};
    memo.setLines(lines);
    ASSERT_TRUE(saveLogFile(file, memo));
    MemoLog again;
    ASSERT_TRUE(loadLogFile(file, again));
    EXPECT_EQ(again.lines(), lines);
}

TEST_F(LogFileTest, MissingFileLeavesTheLogAsItWas)
{
    MemoLog memo;
    memo.setLines({"kept", ""});
    EXPECT_FALSE(loadLogFile(file, memo));
    EXPECT_EQ(memo.lines(), (Lines{"kept", ""}));
}

TEST_F(LogFileTest, MissingFolderIsNotCreated)
{
    const fs::path elsewhere = logFilePath(dir / "nowhere");
    MemoLog memo;
    memo.setLines({"1", ""});
    EXPECT_FALSE(saveLogFile(elsewhere, memo));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(LogFileTest, ReadOnlyLogFileStaysAsItIs)
{
    if (!test::permissionsBindUs())
        GTEST_SKIP() << "root may write every file";
    writeBytes("old\r\n");
    // The folder stays writable, and on POSIX that is enough to rename another file over this one.
    // The refusal therefore has to come from the mode of the file itself.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    MemoLog memo;
    memo.setLines({"new", ""});
    EXPECT_FALSE(saveLogFile(file, memo));
    EXPECT_EQ(readBytes(), "old\r\n");
}

TEST_F(LogFileTest, ReadOnlyFolderFailsQuietlyAndLeavesTheOldFile)
{
    if (test::kWindows)
        GTEST_SKIP() << test::kNoFolderModes;
    if (!test::permissionsBindUs())
        GTEST_SKIP() << "root may write every folder";
    writeBytes("old\r\n");
    // Here the file may be written but the folder takes no new entries, the reverse of the
    // read-only file case.
    fs::permissions(dir / "Sys", fs::perms::owner_read | fs::perms::owner_exec);
    MemoLog memo;
    memo.setLines({"new", ""});
    EXPECT_FALSE(saveLogFile(file, memo));
    EXPECT_EQ(readBytes(), "old\r\n");
}

TEST_F(LogFileTest, DeactivationSavesOnlyAfterAChange)
{
    test::RecordingHost host;
    EngineState state;
    MemoLog memo;
    LogBuilder builder{memo, state, host};

    EXPECT_FALSE(saveLogOnDeactivation(file, memo, builder));
    EXPECT_FALSE(fs::exists(file));

    // No engine runs here, so the register that the builder reads is set by hand before the event.
    // The event marks the builder as dirty, and the save clears the mark.
    state.regX = "7";
    builder.addLogEntry(digitEvent(7));
    EXPECT_TRUE(saveLogOnDeactivation(file, memo, builder));
    EXPECT_FALSE(builder.dirty);
    EXPECT_EQ(readBytes(), "7\r\n");

    // A second deactivation without a key in between writes nothing.
    writeBytes("untouched");
    EXPECT_FALSE(saveLogOnDeactivation(file, memo, builder));
    EXPECT_EQ(readBytes(), "untouched");
}

TEST_F(LogFileTest, ALinkedLogIsReplacedAndItsTargetLeftAlone)
{
    if (test::kWindows)
        GTEST_SKIP() << test::kNoSymlinks;
    const fs::path victim = dir / "victim.txt";
    {
        // The inner block closes the stream, so the target has its content on disk before the
        // save.
        std::ofstream out(victim, std::ios::binary);
        out << "precious\n";
    }
    fs::create_symlink(victim, file);
    MemoLog memo;
    memo.setLines({"1 + 2 = 3", ""});
    ASSERT_TRUE(saveLogFile(file, memo));
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious\n");
    // The save puts a regular file where the link was; writing through the link would have changed
    // the target.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(readBytes(), "1 + 2 = 3\r\n\r\n");
}

TEST_F(LogFileTest, EveryByteOfALineSurvivesALoadAndASave)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        // CR and LF would split the line, so 254 byte values remain, among them zero and 0x98,
        // which Windows-1251 leaves unassigned.
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    }
    // The second line is also valid UTF-8, yet it has to come back byte for byte. The empty last
    // line keeps the load from adding one, which the save would write out.
    const std::string bytes = all + "\r\nП\xD0\x98\r\n\r\n";
    writeBytes(bytes);
    MemoLog memo;
    ASSERT_TRUE(loadLogFile(file, memo));
    ASSERT_TRUE(saveLogFile(file, memo));
    EXPECT_EQ(readBytes(), bytes);
}

TEST_F(LogFileTest, AHugeFileLoadsTheLinesASaveKeeps)
{
    // Lines of every length around the pieces the reader takes, ending without a line end.
    std::string bytes;
    Lines all;
    for (int i = 0; i < 30000; ++i) {
        all.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x'));
        bytes += all.back() + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n");
    }
    bytes += "tail";
    all.push_back("tail");
    // The limit applies to the lines of the file; the empty line after the unfinished "tail" comes
    // on top of it.
    Lines expected(all.end() - kLogFileMaxLines, all.end());
    expected.emplace_back();
    EXPECT_EQ(loaded(bytes), expected);

    // A file just above the limit, and one whose every line is empty.
    EXPECT_EQ(loaded(std::string(150, '\n')), Lines(kLogFileMaxLines, ""));
    // The three lines are "0", "1x" and "2xx", and a file this short loads whole.
    Lines few(all.begin(), all.begin() + 3);
    few.emplace_back();
    EXPECT_EQ(loaded(all[0] + "\n" + all[1] + "\r\n" + all[2]), few);
}

TEST_F(LogFileTest, ALineLongerThanTheCalculatorWritesIsDroppedAndTheOthersKept)
{
    const std::string limit(kLogFileMaxLineBytes, 'y');
    const std::string over(kLogFileMaxLineBytes + 1, 'x');
    struct Case
    {
        const char* what;
        std::string bytes;
        Lines expected;
    };
    // A line that is too long goes together with its line end, so no empty line marks its place.
    // Its length is counted without the line end, and a line exactly at the limit stays.
    const Case cases[] = {
        {"at the limit", "1 +\r\n" + limit + "\r\n", {"1 +", limit, ""}},
        {"in the middle", "1 +\r\n" + over + "\r\n2 =\r\n", {"1 +", "2 =", ""}},
        {"first", over + "\n1 +\r", {"1 +", ""}},
        {"last, unfinished", "1 +\r\n" + over, {"1 +", ""}},
        {"between empty lines", "\r\n" + over + "\r\n\r\n", {"", ""}},
        {"several pieces long", "a\r\n" + std::string(300000, 'z') + "\r\nb\r\n", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loaded(c.bytes), c.expected);
        // What a save writes back is loadable as it was.
        MemoLog memo;
        ASSERT_TRUE(loadLogFile(file, memo));
        ASSERT_TRUE(saveLogFile(file, memo));
        MemoLog again;
        ASSERT_TRUE(loadLogFile(file, again));
        EXPECT_EQ(again.lines(), c.expected);
    }
}

// How long this takes is the start-up benchmark's to measure (--large-files), not a test's.
TEST_F(LogFileTest, AHundredMegabyteLineIsDroppedAndTheLinesAroundItKept)
{
    std::string bytes = "1 +\r\n";
    bytes += std::string(100u * 1024 * 1024, '7');
    bytes += "\r\n2 =\r\n";
    writeBytes(bytes);
    bytes = {};

    MemoLog memo;
    ASSERT_TRUE(loadLogFile(file, memo));
    // The save also shrinks the file, from over a hundred million bytes to the 12 that the three
    // lines take.
    ASSERT_TRUE(saveLogFile(file, memo));
    EXPECT_EQ(memo.lines(), (Lines{"1 +", "2 =", ""}));
    EXPECT_EQ(readBytes(), "1 +\r\n2 =\r\n\r\n");
}

} // namespace
} // namespace calc
