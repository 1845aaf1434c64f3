#pragma once

#include <filesystem>
#include <string>

namespace calc {

// Reads a whole file as bytes; false when it cannot be opened or read.
bool readFileBytes(const std::filesystem::path& path, std::string& bytes);

// Replaces a file's content so that a reader, a crash or a full disk sees either the old file or
// the whole new one: the bytes go to a temporary file beside the target, are forced to the disk
// and renamed over it. A read-only target is refused, like the program's other writes; a missing
// folder is never created. Stale temporaries of dead processes are cleaned up first.
bool replaceFileAtomically(const std::filesystem::path& path, const std::string& bytes);

} // namespace calc
