#include "log/LogFile.h"

#include "platform/Files.h"
#include "util/Cp1251.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace calc {

namespace {

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string current;
    bool open = false; // characters (or nothing) since the last line end
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cp1251::toUtf8(current));
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(cp1251::toUtf8(current));
    return lines;
}

bool prependAt(const platform::RegularFileReader& file, std::string& into, std::int64_t offset, std::size_t count)
{
    std::string chunk(count, '\0');
    if (!file.readAt(offset, chunk.data(), count))
        return false;
    into.insert(0, chunk);
    return true;
}

// The lines of the file's end that a save would keep: read backwards in growing pieces until the
// piece holds more lines than are kept, so a large file costs no more than its tail. The first
// line of a piece that starts inside the file may be cut (or be the LF of a CR LF): it is dropped.
bool readKeptLines(const std::filesystem::path& path, std::vector<std::string>& lines, std::size_t piece)
{
    platform::RegularFileReader file;
    if (!file.open(path))
        return false;
    bool ok = true;
    std::string tail;
    std::int64_t start = file.size();
    while (ok) {
        const auto pieceSize = static_cast<std::int64_t>(piece);
        const std::int64_t from = start > pieceSize ? start - pieceSize : 0;
        ok = prependAt(file, tail, from, static_cast<std::size_t>(start - from));
        start = from;
        if (!ok)
            break;
        lines = splitLines(tail);
        if (start == 0)
            break;
        if (lines.size() > static_cast<std::size_t>(kLogFileMaxLines)) {
            lines.erase(lines.begin());
            break;
        }
        piece *= 2;
    }
    if (ok && lines.size() > static_cast<std::size_t>(kLogFileMaxLines))
        lines.erase(lines.begin(), lines.end() - kLogFileMaxLines);
    return ok;
}

} // namespace

std::filesystem::path logFilePath(const std::filesystem::path& programDir)
{
    return programDir / "Sys" / "log.txt";
}

bool loadLogFile(const std::filesystem::path& path, MemoLog& memo, std::size_t firstPiece)
{
    std::vector<std::string> lines;
    if (!readKeptLines(path, lines, std::max<std::size_t>(firstPiece, 1)))
        return false;
    if (!lines.empty() && !lines.back().empty())
        lines.emplace_back();
    memo.setLines(std::move(lines));
    return true;
}

bool saveLogFile(const std::filesystem::path& path, MemoLog& memo)
{
    if (memo.lineCount() > kLogFileMaxLines)
        memo.deleteFirst(memo.lineCount() - kLogFileMaxLines);
    std::string bytes;
    for (const auto& line : memo.lines()) {
        bytes += cp1251::fromUtf8(line);
        bytes += "\r\n";
    }
    return platform::replaceFileAtomically(path, bytes);
}

bool saveLogOnDeactivation(const std::filesystem::path& path, MemoLog& memo, LogBuilder& builder)
{
    if (!builder.dirty)
        return false;
    // A failed write is not retried at the next deactivation: the program reports no log failure.
    saveLogFile(path, memo);
    builder.dirty = false;
    return true;
}

} // namespace calc
