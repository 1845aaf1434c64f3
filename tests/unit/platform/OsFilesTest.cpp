#include "platform/Files.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <sys/stat.h>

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

    fs::create_symlink(file, temp.dir / "link");
    EXPECT_EQ(regularFileStamp(temp.dir / "link"), first);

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
    const fs::path fifo = temp.dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(temp.dir / "missing", temp.dir / "dangling");
    for (const fs::path& path : {temp.dir, fifo, temp.dir / "missing", temp.dir / "dangling"}) {
        EXPECT_FALSE(regularFileStamp(path)) << path;
        std::string bytes;
        EXPECT_FALSE(readFileBytes(path, bytes)) << path; // a pipe with no writer must not block
        RegularFileReader reader;
        EXPECT_FALSE(reader.open(path)) << path;
        EXPECT_FALSE(reader.isOpen()) << path;
    }
    EXPECT_TRUE(entryExists(temp.dir));
    EXPECT_TRUE(entryExists(fifo));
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
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const fs::path target = temp.dir / "target";
    test::TempProgramDir::writeBytes(target, "target");
    fs::create_symlink(target, temp.dir / "link");
    ASSERT_TRUE(replaceFileAtomically(temp.dir / "link", "through"));
    EXPECT_FALSE(fs::is_symlink(temp.dir / "link"));
    EXPECT_EQ(test::TempProgramDir::readBytes(temp.dir / "link"), "through");
    EXPECT_EQ(test::TempProgramDir::readBytes(target), "target");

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

} // namespace
} // namespace calc::platform
