#include "log/LogFile.h"

#include "platform/Files.h"
#include "util/Cp1251.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace calc {

namespace {

// The file's lines collected from its end: pieces of the file arrive from the last to the first,
// and a line is kept only when it is no longer than any line the calculator writes (an over-long
// one costs a scan of its bytes, never their copy).
class BackwardLines
{
public:
    explicit BackwardLines(std::vector<std::string>& lines) : m_lines(lines) {}

    // Whether the lines a save keeps are all known (the ones before them do not matter).
    bool complete() const { return m_lines.size() >= static_cast<std::size_t>(kLogFileMaxLines); }

    // Takes the bytes [begin, end), which come just before those taken so far.
    void take(const char* begin, const char* end)
    {
        const char* p = end;
        while (p != begin && !complete()) {
            const char c = *(p - 1);
            if (m_afterLf) {
                m_afterLf = false;
                if (c == '\r') {
                    --p; // the CR of a CR LF
                    continue;
                }
            }
            if (c == '\r' || c == '\n') {
                finishLine();
                m_afterLf = c == '\n';
                --p;
                continue;
            }
            // The run of the line's bytes in this piece; only its last bytes up to the limit are kept.
            const char* runStart = p - 1;
            while (runStart != begin && *(runStart - 1) != '\r' && *(runStart - 1) != '\n')
                --runStart;
            const auto run = static_cast<std::size_t>(p - runStart);
            const std::size_t room = kLogFileMaxLineBytes - std::min(m_reversed.size(), kLogFileMaxLineBytes);
            if (run > room)
                m_tooLong = true;
            for (const char* q = p; q != p - std::min(run, room); --q)
                m_reversed += *(q - 1);
            p = runStart;
        }
    }

    // The start of the file: the first line ends there. The lines come out in file order.
    void finish()
    {
        finishLine();
        std::reverse(m_lines.begin(), m_lines.end());
    }

private:
    void finishLine()
    {
        // The text after the last line end is a line only when it is not empty.
        const bool last = !m_seenLineEnd;
        m_seenLineEnd = true;
        if (!m_tooLong && !(last && m_reversed.empty()) && !complete()) {
            std::reverse(m_reversed.begin(), m_reversed.end());
            m_lines.push_back(cp1251::toUtf8(m_reversed));
        }
        m_reversed.clear();
        m_tooLong = false;
    }

    std::vector<std::string>& m_lines;
    std::string m_reversed;
    bool m_tooLong = false;
    bool m_afterLf = false;
    bool m_seenLineEnd = false;
};

// The lines of the file's end that a save would keep: read backwards in growing pieces until they
// hold the kept lines, so a large file costs no more than its tail and an over-long line no more
// than a pass over its bytes.
bool readKeptLines(const std::filesystem::path& path, std::vector<std::string>& lines, std::size_t piece)
{
    platform::RegularFileReader file;
    if (!file.open(path))
        return false;
    constexpr std::size_t kLargestPiece = 1024 * 1024;
    lines.clear();
    BackwardLines collector(lines);
    std::string chunk;
    std::int64_t start = file.size();
    while (start > 0 && !collector.complete()) {
        const auto pieceSize = static_cast<std::int64_t>(piece);
        const std::int64_t from = start > pieceSize ? start - pieceSize : 0;
        chunk.resize(static_cast<std::size_t>(start - from));
        if (!file.readAt(from, chunk.data(), chunk.size()))
            return false;
        collector.take(chunk.data(), chunk.data() + chunk.size());
        start = from;
        piece = std::min(piece * 2, std::max(piece, kLargestPiece));
    }
    collector.finish();
    return true;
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
