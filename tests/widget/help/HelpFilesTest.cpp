/*
 * Follows the opening of a help file from the menu down to the exit status of the opener process.
 * The first tests run the whole program with the fixture's desktop, which records calls and gives
 * back a chosen result, and compare the messages word for word. The others use a temporary program
 * folder with the real platform or with an opener started directly. An opener reports through a
 * callback, so those tests must run the event loop until the result arrives.
 */
#include "support/ProgramFixture.h"

#include "app/HelpFiles.h"
#include "platform/x11/XdgOpen.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace calc::face::testing {
namespace {

using OpenResult = platform::Platform::OpenResult;

class HelpFilesTest : public ProgramFixture
{
protected:
    // The absolute path as the program should pass it on, below the temporary program folder.
    std::string helpPath(const char* name) const { return (m_dir.dir / "Help" / name).string(); }
};

TEST_F(HelpFilesTest, TheMenuItemsOpenTheFilesOfTheHelpFolder)
{
    startProgram();
    action(Command::ExamplesFile)->trigger();
    action(Command::ManualFile)->trigger();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"openFile " + helpPath("Примеры вычислений.txt"),
                                                       "openFile " + helpPath("TR_48.djvu")}));
    EXPECT_TRUE(messages.texts.empty()) << "an opened file says nothing";
}

TEST_F(HelpFilesTest, AFailureIsReportedWithThePathAndOnTheNextLineWhy)
{
    startProgram();
    // Pairs each failure with the last line of its message; the lines before it are the same in
    // all cases.
    const struct
    {
        OpenResult result;
        const char* reason;
    } cases[] = {
        {OpenResult::FileNotFound, "Файл не найден."},
        {OpenResult::PathNotFound, "Путь не найден."},
        {OpenResult::AccessDenied, "Доступ к файлу запрещен."},
        {OpenResult::NoAssociatedProgram, "Нет приложения, связанного с файлом."},
        {OpenResult::ProgramFailed, "Не удалось запустить программу для этого файла."},
        {OpenResult::Failed, "Неопределенная ошибка."},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding to its lists, so without clearing, the second case would find
        // two messages where one is expected.
        messages.texts.clear();
        messages.errorCaptions.clear();
        // Sets what the desktop answers to the next open. AccessDenied, for example, must give the
        // heading, then the path with a full stop, then "Доступ к файлу запрещен."
        desktop.openResult = c.result;
        action(Command::ManualFile)->trigger();
        EXPECT_EQ(messages.texts,
                  std::vector<std::string>{"Ошибка открытия файла\n" + helpPath("TR_48.djvu") + ".\n" + c.reason});
        EXPECT_EQ(messages.errorCaptions, std::vector<std::string>{"Ошибка!"});
    }
}

// The real desktop: the program folder has no "TR_48.djvu", as the project ships none.
TEST(HelpFilesOnTheDesktop, AMissingFileOrFolderIsReportedBeforeTheOpenerRuns)
{
    calc::test::TempProgramDir dir;
    RecordedMessages messages;
    const std::unique_ptr<platform::Platform> desktop = platform::createPlatform();
    HelpFiles files(dir.dir, *desktop, messages);

    // Nothing waits here, so the message has to be there as soon as the call returns. The Help
    // folder itself is missing, which is reported as a path and not as a file.
    files.openInstruction();
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Ошибка открытия файла\n" + (dir.dir / "Help").string() +
                                                       "/TR_48.djvu.\nПуть не найден."});

    // With the folder present and still empty, the same call must now blame the file.
    std::filesystem::create_directories(dir.dir / "Help");
    messages.texts.clear();
    files.openInstruction();
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Ошибка открытия файла\n" + (dir.dir / "Help").string() +
                                                       "/TR_48.djvu.\nФайл не найден."});
    // Only the texts were cleared in between, so the captions of both failures are still here.
    EXPECT_EQ(messages.errorCaptions, (std::vector<std::string>{"Ошибка!", "Ошибка!"}));
}

TEST(HelpFilesOnTheDesktop, XdgOpenRunsBesideTheProgramAndTellsOfAMissingFile)
{
    calc::test::TempProgramDir dir;
    platform::XdgOpen opener;
    // Empty until the callback has run, which keeps "no answer yet" apart from every real result.
    std::optional<OpenResult> result;
    // The callback writes to a local variable by reference, so the test has to wait for it before
    // leaving. Help does not exist here either, yet the result is FileNotFound: it comes from
    // xdg-open's exit status, which does not tell a missing folder from a missing file.
    opener.run((dir.dir / "Help" / "TR_48.djvu").string(), [&result](OpenResult r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "the program does not wait for the opener";
    // qWaitFor() runs the event loop, through which the end of the process is noticed, and returns
    // as soon as the result is set.
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 15000)) << "xdg-open did not finish";
    EXPECT_EQ(*result, OpenResult::FileNotFound);
}

// A stand-in opener that ends with a given status, as xdg-open does: 2 when the file is missing,
// 3 when no program opens its type, 4 when the program it chose failed.
TEST(HelpFilesOnTheDesktop, TheOpenersExitStatusTellsTheOutcome)
{
    calc::test::TempProgramDir dir;
    const std::filesystem::path opener = dir.dir / "opener";
    const struct
    {
        int status;
        OpenResult result;
    } cases[] = {
        {0, OpenResult::Opened},        {2, OpenResult::FileNotFound}, {3, OpenResult::NoAssociatedProgram},
        {4, OpenResult::ProgramFailed}, {1, OpenResult::Failed},
    };
    for (const auto& c : cases) {
        // Each round overwrites the script; for status 3 it holds "#!/bin/sh" and "exit 3".
        calc::test::TempProgramDir::writeBytes(opener, "#!/bin/sh\nexit " + std::to_string(c.status) + "\n");
        // The script needs the execute right to be started, and the write right for the next round
        // to replace it.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        platform::XdgOpen xdgOpen(QString::fromStdString(opener.string()));
        std::optional<OpenResult> result;
        // The script is also the file to open: it surely exists, so the result depends on the exit
        // status alone.
        xdgOpen.openFile(opener.string(), [&result](OpenResult r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000)) << c.status;
        EXPECT_EQ(*result, c.result) << c.status;
    }
}

TEST(HelpFilesOnTheDesktop, WithoutAnOpenerNoProgramIsAssociated)
{
    // Nothing can be started from this path, so there is no exit status to read; the outcome must
    // equal that of status 3.
    platform::XdgOpen opener(QStringLiteral("/nonexistent/xdg-open"));
    std::optional<OpenResult> result;
    opener.run("/etc/hostname", [&result](OpenResult r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, OpenResult::NoAssociatedProgram);
}

} // namespace
} // namespace calc::face::testing
