/*
 * Reads, stamps and replaces files through POSIX calls, so that a replaced file shows either its
 * old content or the new one whole. A replacement first clears temporaries left by dead processes,
 * then fills a new temporary beside the target, syncs it, renames it over the target and syncs the
 * folder. Content is read from regular files only, and their type is checked on the descriptor
 * already opened, so the file checked is the file read. Stamps taken by path and those taken while
 * reading come from one helper and use the same units.
 */
#include "platform/Files.h"

#include <chrono>
#include <string_view>
#include <system_error>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc::platform {

namespace {

// write() may take fewer bytes than offered, so the loop resumes where the last call stopped: if 4
// of 10 bytes were taken, the next call offers the 6 from offset 4. An interrupted call is simply
// repeated.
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

std::int64_t nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

FileStamp stampOf(const struct stat& st)
{
    // The values are matched by position and must follow the member order of FileStamp. The change
    // time is kept too because a program can set the modification time back, while the kernel
    // updates the change time itself.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

constexpr std::string_view kTempMarker = ".tmp";

// "<pid>" or "<pid>.<n>": the process that made the temporary file, or nothing for other names.
std::optional<pid_t> temporaryOwner(std::string_view suffix)
{
    // "412.3" splits into "412" and ".3"; without a dot the whole suffix is taken as the digits
    // and the rest is empty.
    const std::string_view pidDigits = suffix.substr(0, suffix.find('.'));
    const std::string_view rest = suffix.substr(pidDigits.size());
    const auto digitsOnly = [](std::string_view s) {
        // At most nine digits keeps the number below 1'000'000'000, so std::stol cannot throw and
        // the cast to pid_t loses nothing.
        return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digitsOnly(pidDigits) || (!rest.empty() && !digitsOnly(rest.substr(1))))
        return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(pidDigits)));
}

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
        const auto pid = temporaryOwner(std::string_view(name).substr(prefix.size()));
        // Signal 0 is not delivered, it only asks whether the process exists. ESRCH alone proves
        // that it does not; EPERM, for one, means it runs under another user, so the file stays.
        if (!pid || *pid == ::getpid() || ::kill(*pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code timeEc;
        // is_regular_file() follows links, so links need a test of their own.
        if (!it->is_regular_file(timeEc) || it->is_symlink(timeEc))
            continue;
        const auto modified = std::filesystem::last_write_time(it->path(), timeEc);
        if (timeEc || std::filesystem::file_time_type::clock::now() - modified < std::chrono::minutes(1))
            continue;
        std::filesystem::remove(it->path(), timeEc);
    }
}

// A new file beside the target that nobody else can have prepared: created exclusively and never
// through a link; a name already taken (by anything) is passed over for the next one.
int createTemporary(const std::filesystem::path& path, std::filesystem::path& temp)
{
    // For "/x/a.ini" and process 412 the names are "/x/a.ini.tmp412", then "/x/a.ini.tmp412.1" up
    // to ".99". temporaryOwner() parses this form, so change both together. The folder must be the
    // target's, as rename() cannot cross file systems.
    const std::string base = path.string() + std::string(kTempMarker) + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = attempt == 0 ? base : base + "." + std::to_string(attempt);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; other errors, such as a missing permission, end
        // the search at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// After a rename the folder's entry must reach the disk too, or a power loss may bring the old
// file back.
void syncFolder(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure is ignored here: the rename has already taken effect.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool replaceFileImpl(const std::filesystem::path& path, const std::string& bytes)
{
    struct stat old
    {
    };
    // The entry itself, not what a link there points to: a link is replaced, never followed.
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    const bool regular = exists && S_ISREG(old.st_mode);
    if (exists && !regular && !S_ISLNK(old.st_mode))
        return false; // a folder, a pipe or a device is not ours to replace
    // The rename could replace a read-only file; the profile functions refuse to, and so do we.
    // The mode bits are checked as well because access() grants everything to root.
    if (regular && (::access(path.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        return false;

    std::filesystem::path temp;
    const int fd = createTemporary(path, temp);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    // open() gave the temporary default permissions, so a target with mode 0600 would lose it
    // without this. It happens before the rename, so the new file never appears under the target's
    // name with the wrong mode.
    if (ok && regular)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Without this sync a power loss after the rename could leave the target's name on a file
    // whose data never reached the disk.
    if (ok)
        ok = ::fsync(fd) == 0;
    // close() stands first so that it runs even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

} // namespace

bool FileStamp::settled() const
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr std::int64_t kSettleNs = 2'000'000'000LL;
    // Two writes within one tick of the file system's clock can leave equal times, so a fresh
    // stamp cannot prove that the content is unchanged. Both times must lie more than two seconds
    // back; exactly two seconds, or a time in the future, does not count as settled.
    return nanoseconds(now) - modifiedNs > kSettleNs && nanoseconds(now) - changedNs > kSettleNs;
}

std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    // stat() follows links, so a link to a regular file yields the stamp of the file it points to.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return stampOf(st);
}

bool entryExists(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    // A link whose target is missing counts as absent.
    return ::stat(path.c_str(), &st) == 0;
}

bool folderWritable(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    // Creating entries in a folder takes search permission as well as write permission.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool makePrivateFolders(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Parents come first: for "/a/b/c" with only "/a" present, the calls descend to "/a", then
    // make "b" and "c" on the way back. The root has no relative part, which ends the descent.
    if (path.has_relative_path() && path.parent_path() != path && !makePrivateFolders(path.parent_path()))
        return false;
    // Another process may have made the entry since the first stat(), so EEXIST passes and the
    // last check decides whether it is a folder.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, FileStamp* stamp)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer; the type check below
    // then turns the pipe away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes.clear();
        // The size is only a hint for the allocation; reading goes on to the end of the file, even
        // if it has grown.
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is the end of the file. After an error the function returns false, but bytes
            // keeps what was read so far.
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The stamp dates from before the first read, so a write during the reading shows up as a
    // difference from a later stamp.
    if (ok && stamp)
        *stamp = stampOf(st);
    ::close(fd);
    return ok;
}

bool replaceFileAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    removeStaleTemporaries(path);
    return replaceFileImpl(path, bytes);
}

RegularFileReader::~RegularFileReader()
{
    if (m_handle != kNoHandle)
        ::close(static_cast<int>(m_handle));
}

bool RegularFileReader::open(const std::filesystem::path& path)
{
    // An earlier file is let go first, so a failed open leaves the reader without a handle and
    // with size 0.
    if (m_handle != kNoHandle)
        ::close(static_cast<int>(m_handle));
    m_handle = kNoHandle;
    m_size = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    m_size = static_cast<std::int64_t>(st.st_size);
    return true;
}

bool RegularFileReader::readAt(std::int64_t offset, char* buffer, std::size_t count) const
{
    if (m_handle == kNoHandle)
        return false;
    std::size_t done = 0;
    while (done < count) {
        // pread() takes its own offset and leaves the file position alone, so calls do not depend
        // on one another.
        const ssize_t n = ::pread(static_cast<int>(m_handle), buffer + done, count - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // All or nothing: 10 bytes asked at offset 95 of a 100-byte file give false, although 5 of
        // them are already in the buffer.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace calc::platform
