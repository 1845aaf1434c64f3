#pragma once

#include "log/LogBuilder.h"
#include "log/MemoLog.h"

#include <cstddef>
#include <filesystem>

namespace calc {

// The log file keeps the newest lines of the log between runs: Windows-1251 text, CR LF after every
// line, the line in progress included.
inline constexpr int kLogFileMaxLines = 100;
// A line of the file longer than this (without its line end) was not written by the calculator,
// whose longest line is far shorter: reading drops it and keeps the others.
inline constexpr std::size_t kLogFileMaxLineBytes = 1024;

// "<program folder>/Sys/log.txt".
std::filesystem::path logFilePath(const std::filesystem::path& programDir);

// Replaces the log's lines by the file's last 100, the ones the next save keeps (CR LF, a lone LF
// and a lone CR each end a line; a final line end starts no further line), and appends an empty
// line when the last one is not empty. Lines longer than kLogFileMaxLineBytes are dropped, which
// the next save makes final. Only the file's end is read and no line is held beyond the limit, so
// a huge file or a huge line costs little more than a small one. A missing or unreadable file (or one that is not a
// regular file) leaves the log untouched and returns false. firstPiece is the size of the first piece read from the end
// (later pieces double); the fuzz target makes it small to reach the piece boundaries with small files.
bool loadLogFile(const std::filesystem::path& path, MemoLog& memo, std::size_t firstPiece = 64 * 1024);

// Cuts the log to its last 100 lines, then replaces the file with them. The file is written to a
// temporary file beside it and renamed over it, so a crash leaves the old or the new file, never a
// torn one. The folder is never created: a missing folder or a file that may not be written
// returns false and changes no file (the log in memory is cut all the same).
bool saveLogFile(const std::filesystem::path& path, MemoLog& memo);

// The program lost the activation: when the log changed since the last save (the builder's dirty flag), save it and
// clear the flag. Returns whether it was due, which is also when the caller writes the memory
// register to the settings; a second deactivation without a new event writes nothing.
bool saveLogOnDeactivation(const std::filesystem::path& path, MemoLog& memo, LogBuilder& builder);

} // namespace calc
