// The command line: what each argument asks for, and the real program's answers and exit statuses
// (started without a display, so that nothing but the command line can answer).

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace calc {
namespace {

// Tests the command line on two levels. The parser and the usage text are called in-process, the
// parser with a table of argument lists and the mode and refused argument expected for them. The
// built program is then started as a child through run(), with the display variables changed, and
// its exit status and both output streams are compared. The two levels meet in the help test,
// which takes the in-process usage text as the expected output of the child.
struct ParseCase
{
    // The views refer to string literals, which live as long as the program. A view of a temporary
    // std::string would dangle once the table is built.
    std::vector<std::string_view> arguments;
    StartMode mode;
    // The argument that is refused, empty in the rows whose mode is not BadArgument.
    std::string bad;
};

TEST(CommandLine, EachArgumentAsksForItsMode)
{
    // The rows also fix precedence: "--version" wins over "--batch", and a bad argument wins even
    // when "--help" follows it. "-platform" alone is refused because its value is missing, and
    // "offscreen" alone because it is accepted only as such a value.
    const std::vector<ParseCase> cases = {
        {{}, StartMode::Window, ""},
        {{"--batch"}, StartMode::Batch, ""},
        {{"--help"}, StartMode::Help, ""},
        {{"-h"}, StartMode::Help, ""},
        {{"--version"}, StartMode::Version, ""},
        {{"--batch", "--version"}, StartMode::Version, ""},
        {{"--batch", "--frob"}, StartMode::BadArgument, "--frob"},
        {{"--frob", "--help"}, StartMode::BadArgument, "--frob"},
        {{"-x"}, StartMode::BadArgument, "-x"},
        {{"file.txt"}, StartMode::BadArgument, "file.txt"},
        // The toolkit's own options stay usable and take their value with them.
        {{"-platform", "offscreen"}, StartMode::Window, ""},
        {{"--platform", "xcb", "-reverse"}, StartMode::Window, ""},
        {{"-style", "fusion", "--batch"}, StartMode::Batch, ""},
        {{"-platform"}, StartMode::BadArgument, "-platform"},
        {{"offscreen"}, StartMode::BadArgument, "offscreen"},
    };
    for (const ParseCase& c : cases) {
        const StartRequest r = parseCommandLine(c.arguments);
        std::string shown;
        for (std::string_view a : c.arguments)
            shown += std::string(a) + " ";
        EXPECT_EQ(r.mode, c.mode) << shown;
        EXPECT_EQ(r.badArgument, c.bad) << shown;
    }
}

TEST(CommandLine, TheUsageIsInBothLanguagesAndSaysWhereTheFilesLive)
{
    const std::string usage = usageText();
    for (const char* part : {"Использование:", "Usage:", "--batch", "--help", "--version", "Sys/sys.ini",
                             "$XDG_CONFIG_HOME/Calc_TR48/sys.ini", "$XDG_STATE_HOME/Calc_TR48/log.txt"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // The distance is counted in bytes, and a Cyrillic letter takes two in UTF-8, so a line of 80
    // such letters measures 160. For "ab\ncd\n" the loop measures bytes 0 to 2, then 3 to 5, and
    // stops when no line end is left.
    for (std::size_t start = 0, end = 0; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u * 2) << "a line fits a terminal: " << usage.substr(start, end - start);
}

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
};

const std::vector<test::EnvironmentChange> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", ""}};
// A display that cannot be reached proves that no window was attempted.
const std::vector<test::EnvironmentChange> kUnreachableDisplay = {
    {"DISPLAY", ":9871"}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", ""}};

// The program with no display at all.
ProgramRun run(const std::vector<std::string>& arguments,
               const std::vector<test::EnvironmentChange>& environment = kNoDisplay)
{
    // The two empty arguments are the child's standard input and working folder, which these tests
    // have no use for.
    const test::ChildRun child = test::runChild(CALC_TR48_PATH, arguments, {}, {}, environment);
    return {child.status, child.out, child.err};
}

TEST(CommandLineProgram, VersionAndHelpAnswerOnStandardOutputWithStatus0)
{
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("calc_tr48 ") + CALC_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The comparison covers the whole stream, so an extra line end or a stray message before the
    // text fails it.
    EXPECT_EQ(help.out, usageText());
    EXPECT_EQ(help.err, "");
}

TEST(CommandLineProgram, AnUnknownOptionIsOneLineOnStandardErrorAndStatus2WithoutADisplay)
{
    const std::vector<std::vector<std::string>> cases = {{"--frob"}, {"--batch", "--frob"}, {"extra"}};
    for (const auto& arguments : cases) {
        // Status 2 here against 1 in the next test shows that the arguments are judged before a
        // display is looked for.
        const ProgramRun r = run(arguments, kUnreachableDisplay);
        EXPECT_EQ(r.status, 2) << arguments.front();
        EXPECT_EQ(r.out, "") << arguments.front();
        // Counting line ends checks both that there is one message and that its line is ended.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

TEST(CommandLineProgram, NoDisplayIsOneLineAndStatus1NotAnAbort)
{
    // A build without the window says so and points to the batch mode instead.
    const char* const reason = CALC_WINDOW_BUILT ? "display" : "--batch";
    // An absent display and one that does not answer must look the same to the caller.
    for (const auto* environment : {&kNoDisplay, &kUnreachableDisplay}) {
        const ProgramRun r = run({}, *environment);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace calc
