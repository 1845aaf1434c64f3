#include "log/LogFile.h"

#include "util/Cp1251.h"
#include "util/FileReplace.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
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

} // namespace

std::filesystem::path logFilePath(const std::filesystem::path& programDir)
{
    return programDir / "Sys" / "log.txt";
}

bool loadLogFile(const std::filesystem::path& path, MemoLog& memo)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::string bytes;
    if (!readFileBytes(path, bytes))
        return false;
    auto lines = splitLines(bytes);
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
    return replaceFileAtomically(path, bytes);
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
