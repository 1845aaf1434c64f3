#pragma once

#include "platform/NativeHandle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace calc::platform {

// What identifies one version of a file on disk: a file replaced, rewritten or touched gets a
// different stamp. The fields are whatever the system offers to tell files and versions apart
// (a device and a node number, or a volume and a file index), widened to fixed sizes.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // since the epoch of the system's clock
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;

    // A file changed twice within the file system's clock step keeps its stamp; a stamp younger
    // than a couple of seconds is therefore no proof that the file is the one read earlier.
    bool settled() const;
};

// The stamp of the regular file at path (links followed); nothing when there is no such file.
std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path);

// Whether anything at all is at path, links followed (a folder, a device, a file we may not read).
bool entryExists(const std::filesystem::path& path);

// Whether path is a folder this process may create and replace files in.
bool folderWritable(const std::filesystem::path& path);

// Makes the folder and any missing parents, each new one private to the user (mode 0700 where the
// system has modes); folders that exist keep their mode. True when path is a folder afterwards.
bool makePrivateFolders(const std::filesystem::path& path);

// The value of an environment variable; empty when it is unset.
std::string environmentValue(const char* name);

// Reads a whole regular file as bytes (links followed); false when it cannot be opened or read
// or is not a regular file (a pipe or a device never blocks the reader). The stamp, when asked
// for, is the one of the file that was read.
bool readFileBytes(const std::filesystem::path& path, std::string& bytes, FileStamp* stamp = nullptr);

// Replaces a file's content so that a reader, a crash or a full disk sees either the old file or
// the whole new one: the bytes go to a new temporary file beside the target (created
// exclusively, never through a link), are forced to the disk and renamed over it, and the folder
// is forced to the disk after the rename. A link at the target is replaced by a regular file and
// its target left untouched; a regular file keeps its mode. A read-only target is refused, like
// the program's other writes; a missing folder is never created. Stale temporaries of dead
// processes are cleaned up first.
bool replaceFileAtomically(const std::filesystem::path& path, const std::string& bytes);

// A regular file open for reading at any offset, for reading a large file from its end. Opening
// never blocks on a pipe or a device: anything but a regular file is refused.
class RegularFileReader
{
public:
    RegularFileReader() = default;
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;
    ~RegularFileReader();

    // False when path (links followed) cannot be opened or is not a regular file.
    bool open(const std::filesystem::path& path);
    bool isOpen() const { return m_handle != kNoHandle; }
    // The file's size when it was opened.
    std::int64_t size() const { return m_size; }
    // Reads exactly count bytes from offset into buffer; false when the file has fewer or a read
    // fails.
    bool readAt(std::int64_t offset, char* buffer, std::size_t count) const;

private:
    NativeHandle m_handle = kNoHandle;
    std::int64_t m_size = 0;
};

} // namespace calc::platform
