// The log file as anyone may have left it: the tail read from the end holds exactly the lines a
// whole read would keep, and a save loads back as it was.
#include "Check.h"
#include "ScratchDir.h"
#include "log/LogFile.h"
#include "util/Cp1251.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace calc;

namespace {

// The whole file split the simple way: CR LF, LF and CR end a line; a line over the length limit
// is left out.
std::vector<std::string> keptLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (current.size() <= kLogFileMaxLineBytes)
                lines.push_back(cp1251::toUtf8(current));
            current.clear();
            open = false;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += bytes[i];
            open = true;
        }
    }
    if (open && current.size() <= kLogFileMaxLineBytes)
        lines.push_back(cp1251::toUtf8(current));
    if (lines.size() > static_cast<std::size_t>(kLogFileMaxLines))
        lines.erase(lines.begin(), lines.end() - kLogFileMaxLines);
    if (lines.empty() || !lines.back().empty())
        lines.emplace_back();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchDir scratch;
    const std::filesystem::path file = logFilePath(scratch.dir);
    // The first byte sets the reader's first piece, so that small inputs cross its boundaries.
    const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);

    fuzz::ScratchDir::put(file, bytes);
    MemoLog memo;
    fuzz::check(loadLogFile(file, memo, piece), "an existing file loads");
    fuzz::check(memo.lines() == keptLines(bytes), "the tail holds the lines a save keeps");

    fuzz::check(saveLogFile(file, memo), "the log saves");
    MemoLog again;
    fuzz::check(loadLogFile(file, again, piece), "the saved file loads");
    fuzz::check(again.lines() == memo.lines(), "a saved log loads back as it was");
    return 0;
}
