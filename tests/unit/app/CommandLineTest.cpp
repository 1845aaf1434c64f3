// The command line: what each argument asks for, and the real program's answers and exit statuses
// (started without a display, so that nothing but the command line can answer).

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace calc {
namespace {

struct ParseCase
{
    std::vector<std::string_view> arguments;
    StartMode mode;
    std::string bad;
};

TEST(CommandLine, EachArgumentAsksForItsMode)
{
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
    for (std::size_t start = 0, end = 0; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u * 2) << "a line fits a terminal: " << usage.substr(start, end - start);
}

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// The program with no display at all; standard error goes to the output after a marker line.
ProgramRun run(const std::string& arguments, const std::string& environment = "env -u DISPLAY -u WAYLAND_DISPLAY")
{
    const std::string err = ::testing::TempDir() + "command_line_err_" + std::to_string(::getpid());
    const std::string command =
        environment + " QT_QPA_PLATFORM= '" CALC_TR48_PATH "' " + arguments + " 2>'" + err + "' </dev/null";
    ProgramRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    if (FILE* file = std::fopen(err.c_str(), "rb")) {
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            r.err.append(buffer, n);
        std::fclose(file);
    }
    std::remove(err.c_str());
    return r;
}

TEST(CommandLineProgram, VersionAndHelpAnswerOnStandardOutputWithStatus0)
{
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("calc_tr48 ") + CALC_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    const ProgramRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usageText());
    EXPECT_EQ(help.err, "");
}

TEST(CommandLineProgram, AnUnknownOptionIsOneLineOnStandardErrorAndStatus2WithoutADisplay)
{
    for (const char* arguments : {"--frob", "--batch --frob", "extra"}) {
        // A display that cannot be reached proves that no window was attempted.
        const ProgramRun r = run(arguments, "env -u WAYLAND_DISPLAY DISPLAY=:9871");
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_EQ(r.out, "") << arguments;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

TEST(CommandLineProgram, NoDisplayIsOneLineAndStatus1NotAnAbort)
{
    // A build without the window says so and points to the batch mode instead.
    const char* const reason = CALC_WINDOW_BUILT ? "display" : "--batch";
    for (const char* environment : {"env -u DISPLAY -u WAYLAND_DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY=:9871"}) {
        const ProgramRun r = run("", environment);
        EXPECT_EQ(r.status, 1) << environment << "\n" << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace calc
