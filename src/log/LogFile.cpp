#include "log/LogFile.h"

#include "log/Cp1251.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#if __has_include(<unistd.h>)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define CALC_LOG_POSIX_FILES 1
#endif

namespace calc {

namespace {

bool readBytes(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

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

#ifdef CALC_LOG_POSIX_FILES

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the bytes to a new file beside the target, forces them to the disk and renames the new
// file over the target: readers (and a crash) see either the old file or the whole new one.
bool replaceFile(const std::filesystem::path& path, const std::string& bytes)
{
    struct stat old
    {
    };
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // A log file the user made read-only stays as it is, although the rename could replace it.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return false;

    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    if (ok && exists)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

#else

bool replaceFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) &&
        (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        return false;

    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

#endif

} // namespace

std::filesystem::path LogFilePath(const std::filesystem::path& programDir)
{
    return programDir / "Sys" / "log.txt";
}

bool LoadLogFile(const std::filesystem::path& path, MemoLog& memo)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::string bytes;
    if (!readBytes(path, bytes))
        return false;
    auto lines = splitLines(bytes);
    if (!lines.empty() && !lines.back().empty())
        lines.emplace_back();
    memo.setLines(std::move(lines));
    return true;
}

bool SaveLogFile(const std::filesystem::path& path, MemoLog& memo)
{
    if (memo.lineCount() > kLogFileMaxLines)
        memo.deleteFirst(memo.lineCount() - kLogFileMaxLines);
    std::string bytes;
    for (const auto& line : memo.lines()) {
        bytes += cp1251::fromUtf8(line);
        bytes += "\r\n";
    }
    return replaceFile(path, bytes);
}

bool SaveLogOnDeactivation(const std::filesystem::path& path, MemoLog& memo, LogBuilder& builder)
{
    if (!builder.LogDirty)
        return false;
    // A failed write is not retried at the next deactivation: the program reports no log failure.
    SaveLogFile(path, memo);
    builder.LogDirty = false;
    return true;
}

} // namespace calc
