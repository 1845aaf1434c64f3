// The real program, started as `calc_tr48 --batch` without a display, fed through a pipe.

#include "JsonLine.h"

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace calc::test {
namespace {

namespace fs = std::filesystem;

// Starts the built program in batch mode, writes a whole session to its input and checks the
// lines, messages, exit status and leftover files that come back. Each run goes through
// runProgram(), which gives the child a folder of its own and removes it afterwards. Single tests
// cover the protocol, while a parameterized suite replays a table of worked examples. That suite
// relies on one output line per key to find the lines to check, and turns each into indicator text
// before comparing.
struct ProgramRun
{
    std::vector<std::string> lines;
    std::string err;
    int status = -1;
    // True when the run left anything in its folder, which is also its home.
    bool touchedFiles = false;
};

// Runs the program in an empty folder that is also its HOME, with no display variables.
ProgramRun runProgram(const std::string& input)
{
    // The process id separates test programs running at the same time, the counter the runs within
    // one: calc_batch_4711_0, then calc_batch_4711_1.
    static int counter = 0;
    const fs::path work = fs::temp_directory_path() /
                          ("calc_batch_" + std::to_string(currentProcessId()) + "_" + std::to_string(counter++));
    // A folder left by an interrupted process with the same id would otherwise make touchedFiles
    // true for a run that wrote nothing.
    fs::remove_all(work);
    fs::create_directories(work);
    // The working folder, HOME and USERPROFILE all name the same place, so a file written relative
    // to the current folder or to the home folder of either kind of system is noticed.
    const ChildRun child = runChild(CALC_TR48_PATH, {"--batch"}, input, work,
                                    {{"DISPLAY", std::nullopt},
                                     {"WAYLAND_DISPLAY", std::nullopt},
                                     {"HOME", work.string()},
                                     {"USERPROFILE", work.string()}});
    ProgramRun run;
    run.status = child.status;
    run.err = child.err;
    std::istringstream lines(child.out);
    std::string line;
    while (std::getline(lines, line))
        run.lines.push_back(line);
    // This must come before the folder is removed, as nothing can be seen of it afterwards.
    run.touchedFiles = !fs::is_empty(work);
    fs::remove_all(work);
    return run;
}

TEST(BatchProgram, ChainEndsWith25)
{
    const ProgramRun run = runProgram("1 5 + 2 0 - 1 0 =\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // One state line per token: nine keys give nine lines. The chain runs 15 + 20 = 35, then 35 -
    // 10 = 25.
    ASSERT_EQ(run.lines.size(), 9u);
    EXPECT_NE(run.lines.back().find("\"RegX\":\"25\""), std::string::npos) << run.lines.back();
    EXPECT_TRUE(run.err.empty());
    EXPECT_FALSE(run.touchedFiles);
}

TEST(BatchProgram, LogOfALogarithmTerm)
{
    // F is refused until ShowBtnF is set. After F the 7 key takes the logarithm of the 5 just
    // typed, so the sum is 3 + 1.6094379 = 4.6094379.
    const ProgramRun run = runProgram(":set ShowBtnF=1\n3 + 5 F 7 =\n:log\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "{\"log\":[\"3 + ln(5) =>\",\"3 + 1.6094379 =\u00A04.6094379\",\"\"]}");
    EXPECT_FALSE(run.touchedFiles);
}

TEST(BatchProgram, EveryStateLineIsAFlatObjectInTheProtocolsOrder)
{
    const ProgramRun run = runProgram("5 /-/ П+ \"\\ \x01 \xFF\n:copy\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 7u);
    const char* order[] = {"in",      "RegX",    "SignX",     "RegY",       "SignY",        "PendingOp",     "OpState",
                           "RegM",    "SignM",   "ErrorFlag", "DigitCount", "PointEntered", "NumberEntered", "FMode",
                           "ArcMode", "Radians", "LastKey",   "LogLine"};
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        JsonObject o;
        ASSERT_NO_THROW(o = parseJsonLine(line)) << line;
        EXPECT_EQ(o.size(), 18u) << line;
        // Each search starts where the previous key was found, so a key that comes too early in
        // the line is missed and fails the test. Together with the size of 18 this fixes both the
        // set of keys and their order.
        std::size_t at = 0;
        for (const char* key : order) {
            const auto found = line.find("\"" + std::string(key) + "\":", at);
            ASSERT_NE(found, std::string::npos) << key << " in " << line;
            at = found;
        }
    }
    EXPECT_EQ(text(parseJsonLine(run.lines[3]), "in"), "\"\\");
    EXPECT_EQ(text(parseJsonLine(run.lines[4]), "in"), "\x01");
    EXPECT_EQ(text(parseJsonLine(run.lines[5]), "in"), "\uFFFD") << "a byte that is not UTF-8";
    // The memory received -5 from the third token, and the unknown tokens after it left it alone.
    EXPECT_EQ(number(parseJsonLine(run.lines[5]), "SignM"), -1);
    EXPECT_EQ(run.lines.back(), "{\"clipboard\":\"-5\"}");
}

TEST(BatchProgram, MalformedSetGivesExitStatusOneAndGoesOn)
{
    const ProgramRun run = runProgram(":set Nope=1\n7\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    // The one line belongs to the 7, which shows that the session continued after the error.
    ASSERT_EQ(run.lines.size(), 1u) << "no state line for the malformed :set";
    EXPECT_EQ(text(parseJsonLine(run.lines[0]), "RegX"), "7");
}

TEST(BatchProgram, EmptyInputWritesNothing)
{
    const ProgramRun run = runProgram("");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.lines.empty());
}

// The worked examples of the help text, keys and indicator as the help text writes them: a number
// without a point is shown with one ("25."), then "-" for a negative number, "E" and "П" for a
// memory that is not zero. Each line of keys is checked after its last key.
struct HelpTextExample
{
    // Also the source of the test's name, so it must be unique in the table and hold only letters,
    // digits and blanks.
    std::string name;
    std::vector<std::string> keyLines;
    // Parallel to keyLines: entry i is the indicator after key line i, so both lists need the same
    // length.
    std::vector<std::string> shown;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the type.
void PrintTo(const HelpTextExample& e, std::ostream* os)
{
    *os << e.name;
}

// Builds the indicator from separate fields in a fixed order: digits, point, sign, E, memory. RegX
// "1123.5" with SignX -1 and a memory that is not zero gives "1123.5-П".
std::string indicatorOf(const JsonObject& o)
{
    std::string regX = text(o, "RegX");
    std::string shown = regX + (regX.find('.') == std::string::npos ? "." : "");
    if (number(o, "SignX") < 0)
        shown += "-";
    if (flag(o, "ErrorFlag"))
        shown += "E";
    if (text(o, "RegM") != "0")
        shown += "П";
    return shown;
}

// Some expected texts hold blanks where the indicator has an empty place, as in "64.5 П".
// indicatorOf() writes none, so they are taken out before comparing.
std::string withoutBlanks(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c != ' ')
            out += c;
    }
    return out;
}

class HelpTextExamples : public ::testing::TestWithParam<HelpTextExample>
{
};

TEST_P(HelpTextExamples, ShowWhatTheHelpTextShows)
{
    const HelpTextExample& e = GetParam();
    std::string input;
    std::vector<std::size_t> checkpoints;
    std::size_t tokens = 0;
    // Counts tokens to learn which output line belongs to the last key of each key line. "2 7 3 +
    // 5 7 2 =" has eight tokens and gives checkpoint 7; "7 6 8 =" adds four and gives 11. A key
    // line must hold at least one token for this to work.
    for (const std::string& keys : e.keyLines) {
        input += keys + "\n";
        std::istringstream split(keys);
        std::string token;
        while (split >> token)
            ++tokens;
        checkpoints.push_back(tokens - 1);
    }
    const ProgramRun run = runProgram(input);
    ASSERT_EQ(run.status, 0) << run.err;
    // Guards the indexing below, and holds only while the examples use tokens that write one line
    // each; ":log" or a key that also copies would shift the checkpoints.
    ASSERT_EQ(run.lines.size(), tokens);
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const JsonObject o = parseJsonLine(run.lines[checkpoints[i]]);
        EXPECT_EQ(indicatorOf(o), withoutBlanks(e.shown[i])) << e.keyLines[i];
    }
}

// A second key line shows which operand is kept: 768 + 572 = 1340 and 12 / 2 = 6 keep the second,
// but 6 * 295 = 1770 keeps the first factor. The memory keys finish the pending operation first,
// so memory a holds 124 - 66 + 158 = 216. In the last row 9514786 * 75 needs nine digits, which
// raises E; "СК" clears E but keeps 7.1360895, and times 68 that is 485.25408 in eight digits.
const HelpTextExample kHelpTextExamples[] = {
    {"add and subtract", {"1 5 + 2 0 - 1 0 ="}, {"25."}},
    {"multiply and divide", {"5 * 6 / 2 ="}, {"15."}},
    {"negative factor", {"3 4 5 * 1 . 2 /-/ / 6 ="}, {"69.-"}},
    {"constant addend", {"2 7 3 + 5 7 2 =", "7 6 8 ="}, {"845.", "1340."}},
    {"constant subtrahend", {"5 9 7 - 1 8 4 =", "3 2 3 ="}, {"413.", "139."}},
    {"constant factor", {"2 9 5 * 8 =", "6 ="}, {"2360.", "1770."}},
    {"constant divisor", {"1 8 / 2 =", "1 2 ="}, {"9.", "6."}},
    {"square root", {"1 2 * 4 5 = SQRT"}, {"23.2379"}},
    {"percentage of a number", {"1 2 0 * 2 5 %"}, {"30."}},
    {"percentage with a constant", {"2 0 0 * 3 %", "7 5 %"}, {"6.", "150."}},
    {"number as a percentage", {"2 5 / 1 2 5 %", "4 0 %"}, {"20.", "32."}},
    {"markup", {"6 0 0 + 1 5 %"}, {"690."}},
    {"discount", {"6 0 0 - 1 0 %"}, {"540."}},
    {"square", {"5 * ="}, {"25."}},
    {"cube", {"2 * = ="}, {"8."}},
    {"reciprocal", {"7 / ="}, {"0.1428571"}},
    {"memory a", {"СП 1 2 4 П+", "1 2 5 - 5 9 П-", "7 2 + 8 6 П+", "ПХ"}, {"124.П", "66.П", "158.П", "216.П"}},
    {"memory b",
     {"СП 1 4 7 * 1 2 П+", "2 5 8 / 4 П+", "3 6 9 * 8 П-", "ПХ"},
     {"1764.П", "64.5 П", "2952.П", "1123.5-П"}},
    {"approximate computation", {"9 5 1 4 7 8 6 * 7 5 *", "СК", "6 8 ="}, {"7.1360895 E", "7.1360895 ", "485.25408"}},
};

std::string helpTextCaseName(const ::testing::TestParamInfo<HelpTextExample>& param)
{
    // GoogleTest does not accept blanks in test names: "add and subtract" becomes
    // "add_and_subtract".
    std::string out;
    for (char c : param.param.name)
        out += c == ' ' ? '_' : c;
    return out;
}

INSTANTIATE_TEST_SUITE_P(HelpText, HelpTextExamples, ::testing::ValuesIn(kHelpTextExamples), helpTextCaseName);

} // namespace
} // namespace calc::test
