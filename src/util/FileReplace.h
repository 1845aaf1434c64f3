#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace calc {

// What identifies one version of a file on disk: a file replaced, rewritten or touched gets a
// different stamp.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp&) const = default;

    // A file changed twice within the file system's clock step keeps its stamp; a stamp younger
    // than a couple of seconds is therefore no proof that the file is the one read earlier.
    bool settled() const;
};

// The stamp of the regular file at path (links followed); nothing when there is no such file.
std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path);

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

} // namespace calc
