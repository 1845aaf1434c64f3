#include "util/FileReplace.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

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

constexpr std::string_view kTempMarker = ".tmp";

// A copy killed between writing its temporary file and renaming it leaves that file behind.
// Temporary files of processes that no longer run, and older than a minute, are removed.
void removeStaleTemporaries(const std::filesystem::path& path)
{
    const std::string prefix = path.filename().string() + std::string(kTempMarker);
    std::error_code ec;
    std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(digits));
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code timeEc;
        const auto modified = std::filesystem::last_write_time(it->path(), timeEc);
        if (timeEc || std::filesystem::file_time_type::clock::now() - modified < std::chrono::minutes(1))
            continue;
        std::filesystem::remove(it->path(), timeEc);
    }
}

// Writes the bytes to a new file beside the target, forces them to the disk and renames the new
// file over the target, so that a reader, a crash or a full disk sees the old file or the whole
// new one.
bool replaceFileImpl(const std::filesystem::path& path, const std::string& bytes)
{
    struct stat old
    {
    };
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // The rename could replace a read-only file; the profile functions refuse to, and so do we.
    // The mode bits are checked as well because access() grants everything to root.
    if (exists && (::access(path.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        return false;

    std::filesystem::path temp = path;
    temp += std::string(kTempMarker) + std::to_string(::getpid());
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

} // namespace

bool readFileBytes(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool replaceFileAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    removeStaleTemporaries(path);
    return replaceFileImpl(path, bytes);
}

} // namespace calc
