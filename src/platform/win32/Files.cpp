#include "platform/Files.h"

#include <windows.h>

#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>

namespace calc::platform {

namespace {

// Every share mode: our reads and writes never stop another program from reading, writing,
// renaming or deleting the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FILETIME counts 100 ns steps from 1601; the stamps count nanoseconds from 1970.
constexpr std::int64_t kUnixEpochIn100Ns = 116'444'736'000'000'000LL;

std::int64_t nanosecondsSince1970(std::int64_t ticks100Ns)
{
    return (ticks100Ns - kUnixEpochIn100Ns) * 100;
}

std::int64_t ticksOf(const FILETIME& t)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

class Handle
{
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const bool ok = !valid() || ::CloseHandle(m_h) != 0;
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }
    HANDLE release()
    {
        HANDLE h = m_h;
        m_h = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE m_h;
};

HANDLE openForReading(const std::filesystem::path& path)
{
    return ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The stamp of an open handle when it is a regular file on a disk (not a folder, a pipe, a
// console or a device).
std::optional<FileStamp> stampOfHandle(HANDLE h)
{
    if (::GetFileType(h) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        return std::nullopt;
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNs = nanosecondsSince1970(ticksOf(info.ftLastWriteTime));
    stamp.changedNs = nanosecondsSince1970(basic.ChangeTime.QuadPart);
    return stamp;
}

bool writeAll(HANDLE h, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool processRuns(DWORD pid)
{
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // another user's process: it runs
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

const std::wstring kTempMarker = L".tmp";

// "<pid>" or "<pid>.<n>": the process that made the temporary file, or nothing for other names.
std::optional<DWORD> temporaryOwner(std::wstring_view suffix)
{
    const std::wstring_view pidDigits = suffix.substr(0, suffix.find(L'.'));
    const std::wstring_view rest = suffix.substr(pidDigits.size());
    const auto digitsOnly = [](std::wstring_view s) {
        return !s.empty() && s.size() <= 9 && s.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    if (!digitsOnly(pidDigits) || (!rest.empty() && !digitsOnly(rest.substr(1))))
        return std::nullopt;
    return static_cast<DWORD>(std::stoul(std::wstring(pidDigits)));
}

// A copy killed between writing its temporary file and renaming it leaves that file behind.
// Temporary files of processes that no longer run, and older than a minute, are removed.
void removeStaleTemporaries(const std::filesystem::path& path)
{
    const std::wstring prefix = path.filename().wstring() + kTempMarker;
    std::error_code ec;
    std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const auto pid = temporaryOwner(std::wstring_view(name).substr(prefix.size()));
        if (!pid || *pid == ::GetCurrentProcessId() || processRuns(*pid))
            continue;
        const DWORD attributes = ::GetFileAttributesW(it->path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        std::error_code timeEc;
        const auto modified = std::filesystem::last_write_time(it->path(), timeEc);
        if (timeEc || std::filesystem::file_time_type::clock::now() - modified < std::chrono::minutes(1))
            continue;
        ::DeleteFileW(it->path().c_str());
    }
}

// A new file beside the target that nobody else can have prepared: created exclusively, and a
// reparse point of that name is never followed; a name already taken is passed over.
HANDLE createTemporary(const std::filesystem::path& path, std::filesystem::path& temp)
{
    const std::wstring base = path.wstring() + kTempMarker + std::to_wstring(::GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = attempt == 0 ? base : base + L"." + std::to_wstring(attempt);
        HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const DWORD error = ::GetLastError();
        if (h != INVALID_HANDLE_VALUE || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS))
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool writeTemporary(HANDLE h, const std::string& bytes)
{
    return writeAll(h, bytes) && ::FlushFileBuffers(h) != 0;
}

// Refusals that another program holding the target open causes, and that pass when it lets go.
bool heldByAnother(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_USER_MAPPED_FILE;
}

bool moveOver(const std::filesystem::path& temp, const std::filesystem::path& path)
{
    return ::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The target is held open by a program that lets others write but not rename it over (a viewer,
// a backup, a scanner). Its content is rewritten in place instead, after the old content has been
// kept beside it as "<name>.bak", so that a crash half-way leaves the old settings recoverable.
bool rewriteInPlace(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::path backup = path;
    backup += L".bak";
    if (!::CopyFileW(path.c_str(), backup.c_str(), FALSE))
        return false;
    Handle target(::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!target.valid() || ::GetFileType(target.get()) != FILE_TYPE_DISK)
        return false;
    const bool ok = writeAll(target.get(), bytes) && ::SetEndOfFile(target.get()) && ::FlushFileBuffers(target.get());
    return target.close() && ok;
}

bool replaceFileImpl(const std::filesystem::path& path, const std::string& bytes)
{
    // The entry itself: a reparse point (a link) there is replaced, never followed.
    const DWORD old = ::GetFileAttributesW(path.c_str());
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    const bool link = exists && (old & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (exists && !link && (old & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false; // a folder is not ours to replace
    // The profile functions refuse a read-only file, and so do we.
    if (exists && !link && (old & FILE_ATTRIBUTE_READONLY) != 0)
        return false;

    std::filesystem::path temp;
    Handle file(createTemporary(path, temp));
    if (!file.valid())
        return false;
    const bool written = writeTemporary(file.get(), bytes);
    if (!file.close() || !written) {
        ::DeleteFileW(temp.c_str());
        return false;
    }
    // A regular file keeps its attributes (hidden, archive and the like).
    if (exists && !link)
        ::SetFileAttributesW(temp.c_str(), old & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

    // Another program holding the target open without letting it be deleted makes the rename
    // fail; a scanner or a backup lets go within moments.
    constexpr int kAttempts = 10;
    for (int attempt = 0;; ++attempt) {
        if (moveOver(temp, path))
            return true;
        const DWORD error = ::GetLastError();
        if (!heldByAnother(error) || attempt + 1 == kAttempts)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool ok = exists && !link && rewriteInPlace(path, bytes);
    ::DeleteFileW(temp.c_str());
    return ok;
}

} // namespace

bool FileStamp::settled() const
{
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    const std::int64_t nowNs = nanosecondsSince1970(ticksOf(now));
    constexpr std::int64_t kSettleNs = 2'000'000'000LL;
    return nowNs - modifiedNs > kSettleNs && nowNs - changedNs > kSettleNs;
}

std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path)
{
    Handle h(openForReading(path));
    if (!h.valid())
        return std::nullopt;
    return stampOfHandle(h.get());
}

bool entryExists(const std::filesystem::path& path)
{
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Some entries (a file another program opened without sharing) hide their attributes.
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool folderWritable(const std::filesystem::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // The read-only attribute of a folder says nothing about its files; only making a file there
    // tells whether the rights allow it.
    const std::filesystem::path probe = path / (L".calc_tr48-probe" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                                std::to_wstring(::GetCurrentThreadId()));
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_EXISTS;
    ::CloseHandle(h);
    return true;
}

bool makePrivateFolders(const std::filesystem::path& path)
{
    // New folders inherit the parent's rights; under the user's profile those are the user's own.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (path.has_relative_path() && path.parent_path() != path && !makePrivateFolders(path.parent_path()))
        return false;
    if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    const DWORD made = ::GetFileAttributesW(path.c_str());
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string environmentValue(const char* name)
{
    // The wide environment, in UTF-8: the ANSI one would lose what the code page cannot hold.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const DWORD needed = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0)
        return {};
    std::wstring value(needed, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    if (n == 0 || n >= needed)
        return {};
    value.resize(n);
    const std::u8string utf8 = std::filesystem::path(value).u8string();
    return std::string(utf8.begin(), utf8.end());
}

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, FileStamp* stamp)
{
    Handle h(openForReading(path));
    if (!h.valid())
        return false;
    const auto fileStamp = stampOfHandle(h.get());
    if (!fileStamp)
        return false;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(fileStamp->size));
    char chunk[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.get(), chunk, sizeof chunk, &n, nullptr))
            return false;
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    if (stamp)
        *stamp = *fileStamp;
    return true;
}

bool replaceFileAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    removeStaleTemporaries(path);
    return replaceFileImpl(path, bytes);
}

RegularFileReader::~RegularFileReader()
{
    if (m_handle != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool RegularFileReader::open(const std::filesystem::path& path)
{
    if (m_handle != kNoHandle)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = kNoHandle;
    m_size = 0;
    Handle h(openForReading(path));
    if (!h.valid())
        return false;
    const auto stamp = stampOfHandle(h.get());
    if (!stamp)
        return false;
    m_size = stamp->size;
    m_handle = reinterpret_cast<NativeHandle>(h.release());
    return true;
}

bool RegularFileReader::readAt(std::int64_t offset, char* buffer, std::size_t count) const
{
    if (m_handle == kNoHandle)
        return false;
    std::size_t done = 0;
    while (done < count) {
        const auto at = static_cast<std::uint64_t>(offset) + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer + done, chunk, &n, &position) || n == 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace calc::platform
