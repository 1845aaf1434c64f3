#include "platform/Files.h"
#include "support/TempProgramDir.h"
#include "support/TestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace calc::platform {
namespace {

namespace fs = std::filesystem;

class OsFilesTest : public ::testing::Test
{
protected:
    test::TempProgramDir temp;
    fs::path file = temp.dir / "data.bin";
};

TEST_F(OsFilesTest, StampTellsVersionsApartAndFollowsLinks)
{
    test::TempProgramDir::writeBytes(file, "first");
    const auto first = regularFileStamp(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 5);
    EXPECT_NE(first->inode, 0u);
    EXPECT_EQ(regularFileStamp(file), first);

    if (!test::kWindows) {
        fs::create_symlink(file, temp.dir / "link");
        EXPECT_EQ(regularFileStamp(temp.dir / "link"), first);
    }

    // Same size, replaced by a rename: a new file, so a new stamp.
    ASSERT_TRUE(replaceFileAtomically(file, "other"));
    const auto second = regularFileStamp(file);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size, 5);
    EXPECT_NE(second, first);

    std::string bytes;
    FileStamp readStamp;
    ASSERT_TRUE(readFileBytes(file, bytes, &readStamp));
    EXPECT_EQ(bytes, "other");
    EXPECT_EQ(readStamp, *second);
    EXPECT_FALSE(second->settled()); // written just now
}

TEST_F(OsFilesTest, OnlyRegularFilesHaveStampsAndReaders)
{
#ifdef _WIN32
    // A character device: opening it succeeds, but it is no file on a disk.
    const fs::path fifo = "NUL";
#else
    const fs::path fifo = temp.dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(temp.dir / "missing", temp.dir / "dangling");
#endif
    for (const fs::path& path : {temp.dir, fifo, temp.dir / "missing", temp.dir / "dangling"}) {
        EXPECT_FALSE(regularFileStamp(path)) << path;
        std::string bytes;
        EXPECT_FALSE(readFileBytes(path, bytes)) << path; // a pipe with no writer must not block
        RegularFileReader reader;
        EXPECT_FALSE(reader.open(path)) << path;
        EXPECT_FALSE(reader.isOpen()) << path;
    }
    EXPECT_TRUE(entryExists(temp.dir));
    if (!test::kWindows) {
        EXPECT_TRUE(entryExists(fifo));
    }
    EXPECT_FALSE(entryExists(temp.dir / "missing"));
    EXPECT_FALSE(entryExists(temp.dir / "dangling"));
}

TEST_F(OsFilesTest, ReaderReadsExactRangesAndRefusesShortOnes)
{
    test::TempProgramDir::writeBytes(file, "0123456789");
    RegularFileReader reader;
    ASSERT_TRUE(reader.open(file));
    EXPECT_EQ(reader.size(), 10);
    std::string chunk(4, '\0');
    ASSERT_TRUE(reader.readAt(6, chunk.data(), 4));
    EXPECT_EQ(chunk, "6789");
    ASSERT_TRUE(reader.readAt(0, chunk.data(), 4));
    EXPECT_EQ(chunk, "0123");
    EXPECT_FALSE(reader.readAt(8, chunk.data(), 4));
    EXPECT_FALSE(reader.readAt(10, chunk.data(), 1));

    // Reopening another file gives up the first one.
    test::TempProgramDir::writeBytes(temp.dir / "short", "ab");
    ASSERT_TRUE(reader.open(temp.dir / "short"));
    EXPECT_EQ(reader.size(), 2);
    EXPECT_FALSE(reader.readAt(0, chunk.data(), 4));
}

TEST_F(OsFilesTest, ReplaceKeepsModeReplacesLinksAndRefusesReadOnlyFiles)
{
    test::TempProgramDir::writeBytes(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replaceFileAtomically(file, "new"));
    EXPECT_EQ(test::TempProgramDir::readBytes(file), "new");
    // Windows has no mode bits to keep (only the read-only attribute, checked below), nor links
    // that std::filesystem could make.
    if (!test::kWindows) {
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

        const fs::path target = temp.dir / "target";
        test::TempProgramDir::writeBytes(target, "target");
        fs::create_symlink(target, temp.dir / "link");
        ASSERT_TRUE(replaceFileAtomically(temp.dir / "link", "through"));
        EXPECT_FALSE(fs::is_symlink(temp.dir / "link"));
        EXPECT_EQ(test::TempProgramDir::readBytes(temp.dir / "link"), "through");
        EXPECT_EQ(test::TempProgramDir::readBytes(target), "target");
    }

    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(replaceFileAtomically(file, "refused"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(test::TempProgramDir::readBytes(file), "new");

    EXPECT_FALSE(replaceFileAtomically(temp.dir / "no folder" / "file", "x"));
    EXPECT_FALSE(fs::exists(temp.dir / "no folder"));
    EXPECT_FALSE(replaceFileAtomically(temp.dir, "a folder"));

    // No temporary file is left beside the targets.
    for (const auto& entry : fs::directory_iterator(temp.dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A viewer, an editor or a scanner holding the file open for reading, as the C++ streams open it
// (on Windows: others may read and write, but not delete or rename over it). The save still
// happens; on Windows the old content is kept beside the file.
TEST_F(OsFilesTest, ReplaceSucceedsWhileAnotherReaderHoldsTheFile)
{
    test::TempProgramDir::writeBytes(file, "old content");
    std::ifstream reader(file, std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    ASSERT_TRUE(replaceFileAtomically(file, "new"));
    EXPECT_EQ(test::TempProgramDir::readBytes(file), "new");
    ASSERT_TRUE(replaceFileAtomically(file, "newer"));
    EXPECT_EQ(test::TempProgramDir::readBytes(file), "newer");
    reader.close();
    if (test::kWindows) {
        EXPECT_EQ(test::TempProgramDir::readBytes(temp.dir / "data.bin.bak"), "new");
    }
    for (const auto& entry : fs::directory_iterator(temp.dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A program holding the file open without letting anybody write it: the save fails and says so,
// and the old content stays whole.
TEST_F(OsFilesTest, ReplaceFailsVisiblyWhileTheFileIsLockedAgainstWriters)
{
#ifdef _WIN32
    test::TempProgramDir::writeBytes(file, "old content");
    HANDLE locked = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(replaceFileAtomically(file, "new"));
    ::CloseHandle(locked);
    EXPECT_EQ(test::TempProgramDir::readBytes(file), "old content");
    ASSERT_TRUE(replaceFileAtomically(file, "new")) << "released, the next save goes through";
    EXPECT_EQ(test::TempProgramDir::readBytes(file), "new");
    for (const auto& entry : fs::directory_iterator(temp.dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
#else
    GTEST_SKIP() << "POSIX: an open file never stops another process from renaming over it";
#endif
}

} // namespace
} // namespace calc::platform
