#include "platform/InstanceChannel.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwctype>

namespace calc::platform {

namespace {

HANDLE handleOf(NativeHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

NativeHandle nativeOf(HANDLE handle)
{
    return reinterpret_cast<NativeHandle>(handle);
}

// The user's security identifier ("S-1-5-21-..."); empty when the system does not say.
std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::wstring sid;
    std::string buffer(size, '\0');
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* text = nullptr;
        if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
            sid = text;
            ::LocalFree(text);
        }
    }
    ::CloseHandle(token);
    return sid;
}

std::string narrow(const std::wstring& ascii)
{
    std::string out;
    for (wchar_t c : ascii)
        out += static_cast<char>(c);
    return out;
}

// A name for a kernel object (a mutex, a pipe) that stands for a path: the path's letters folded
// the way the file system folds them, hashed, so that any path fits the object name's limits.
std::wstring objectNameFor(const std::filesystem::path& path)
{
    std::error_code ec;
    std::wstring text = std::filesystem::absolute(path, ec).wstring();
    if (ec)
        text = path.wstring();
    std::uint64_t hash = 14695981039346656037ULL;
    for (wchar_t c : text) {
        hash ^= static_cast<std::uint64_t>(std::towlower(static_cast<wint_t>(c)));
        hash *= 1099511628211ULL;
    }
    wchar_t digits[17];
    std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return L"Calc_TR48-" + userSid() + L"-" + digits;
}

std::wstring pipeNameFor(const std::filesystem::path& channel)
{
    return L"\\\\.\\pipe\\" + objectNameFor(channel);
}

enum class Finished
{
    Done,
    Failed, // GetLastError() tells why
    TimedOut,
    Stopped
};

// Waits for an overlapped operation until the time is up or stop (when there is one) is signalled;
// an operation that did not finish is cancelled.
Finished finishOverlapped(HANDLE h, OVERLAPPED& overlapped, bool started, DWORD& transferred, DWORD timeoutMs,
                          HANDLE stop = nullptr)
{
    if (!started && ::GetLastError() != ERROR_IO_PENDING)
        return Finished::Failed;
    // The stop comes first: of several signalled objects the wait names the first.
    const HANDLE watched[2] = {stop, overlapped.hEvent};
    const DWORD count = stop ? 2 : 1;
    const DWORD woken = ::WaitForMultipleObjects(count, watched + (2 - count), FALSE, timeoutMs);
    if (woken != WAIT_OBJECT_0 + count - 1) {
        ::CancelIoEx(h, &overlapped);
        ::GetOverlappedResult(h, &overlapped, &transferred, TRUE);
        if (woken == WAIT_TIMEOUT)
            return Finished::TimedOut;
        return stop && woken == WAIT_OBJECT_0 ? Finished::Stopped : Finished::Failed;
    }
    return ::GetOverlappedResult(h, &overlapped, &transferred, FALSE) ? Finished::Done : Finished::Failed;
}

std::int64_t millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    return std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
}

} // namespace

// One pipe instance waiting for its client; the server's handle is its event.
struct ChannelServer::PendingConnection
{
    std::wstring name;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool connected = false;
    SECURITY_ATTRIBUTES security{};
    PSECURITY_DESCRIPTOR descriptor = nullptr;

    // Opens the next instance and starts waiting for a client on it.
    bool wait(bool first)
    {
        ::ResetEvent(overlapped.hEvent);
        connected = false;
        pipe = ::CreateNamedPipeW(
            name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES,
            4096, 4096, 0, &security);
        if (pipe == INVALID_HANDLE_VALUE)
            return false;
        if (::ConnectNamedPipe(pipe, &overlapped))
            connected = true;
        else if (::GetLastError() == ERROR_PIPE_CONNECTED)
            connected = true;
        else if (::GetLastError() != ERROR_IO_PENDING) {
            ::CloseHandle(pipe);
            pipe = INVALID_HANDLE_VALUE;
            return false;
        }
        if (connected)
            ::SetEvent(overlapped.hEvent);
        return true;
    }

    ~PendingConnection()
    {
        if (pipe != INVALID_HANDLE_VALUE) {
            ::CancelIoEx(pipe, &overlapped);
            ::CloseHandle(pipe);
        }
        if (overlapped.hEvent)
            ::CloseHandle(overlapped.hEvent);
        if (descriptor)
            ::LocalFree(descriptor);
    }
};

std::string userId()
{
    return narrow(userSid());
}

bool isPrivateFolder(const std::filesystem::path& folder)
{
    // A real folder (no junction or link) that the profile keeps for the user: the temporary and
    // application-data folders under the profile are the user's alone by their inherited rights.
    if (folder.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::filesystem::path privateRuntimeFolder(const std::filesystem::path& tempFolder, std::string_view programName)
{
    // The temporary folder is the user's own on Windows (under the profile).
    const std::filesystem::path own = tempFolder / (std::string(programName) + "-" + userId());
    ::CreateDirectoryW(own.c_str(), nullptr);
    return isPrivateFolder(own) ? own : std::filesystem::path();
}

InstanceLock::~InstanceLock()
{
    if (m_handle != kNoHandle)
        ::CloseHandle(handleOf(m_handle));
}

InstanceLock::Result InstanceLock::tryLock(const std::filesystem::path& lockFile)
{
    if (m_handle != kNoHandle)
        return Result::Taken;
    // The file marks where the lock lives, as on other systems; a reparse point there is not
    // followed. The lock itself is a named mutex, which the system drops with its last holder.
    HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Result::Unavailable;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plainFile = ::GetFileInformationByHandle(file, &info) &&
                           (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    ::CloseHandle(file);
    if (!plainFile)
        return Result::Unavailable;
    const std::wstring name = L"Local\\" + objectNameFor(lockFile);
    HANDLE mutex = ::CreateMutexW(nullptr, TRUE, name.c_str());
    if (!mutex)
        return ::GetLastError() == ERROR_ACCESS_DENIED ? Result::Held : Result::Unavailable;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return Result::Held;
    }
    m_handle = nativeOf(mutex);
    return Result::Taken;
}

ChannelServer::~ChannelServer()
{
    delete m_pending;
}

bool ChannelServer::listen(const std::filesystem::path& channel)
{
    if (m_handle != kNoHandle)
        return true;
    auto* pending = new PendingConnection;
    pending->name = pipeNameFor(channel);
    pending->overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Only this user (and the system) may open the pipe.
    const std::wstring sddl = L"D:P(A;;GA;;;" + userSid() + L")(A;;GA;;;SY)";
    pending->security.nLength = sizeof pending->security;
    const bool secured = !userSid().empty() && ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                                                   sddl.c_str(), SDDL_REVISION_1, &pending->descriptor, nullptr);
    pending->security.lpSecurityDescriptor = pending->descriptor;
    if (!pending->overlapped.hEvent || !secured || !pending->wait(true)) {
        delete pending;
        return false;
    }
    m_pending = pending;
    m_handle = nativeOf(pending->overlapped.hEvent);
    m_channel = channel;
    return true;
}

NativeHandle ChannelServer::accept()
{
    if (!m_pending)
        return kNoHandle;
    PendingConnection& p = *m_pending;
    if (!p.connected) {
        DWORD ignored = 0;
        if (!::GetOverlappedResult(p.pipe, &p.overlapped, &ignored, FALSE)) {
            if (::GetLastError() == ERROR_IO_INCOMPLETE)
                return kNoHandle;
            // A client that came and went before it was accepted: wait for the next one.
            ::CloseHandle(p.pipe);
            p.pipe = INVALID_HANDLE_VALUE;
            p.wait(false);
            return kNoHandle;
        }
    }
    HANDLE connection = p.pipe;
    p.pipe = INVALID_HANDLE_VALUE;
    p.wait(false);
    return nativeOf(connection);
}

Received receiveWithin(NativeHandle connection, char* buffer, std::size_t size, const StopSignal& stop, int timeoutMs)
{
    // A pipe is not waitable for data: an overlapped read is, by its event.
    if (stop.handle() == kNoHandle)
        return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    HANDLE pipe = handleOf(connection);
    OVERLAPPED overlapped{};
    overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent)
        return {};
    Received got{Received::Kind::Complete, 0};
    while (got.size < size) {
        ::ResetEvent(overlapped.hEvent);
        DWORD n = 0;
        const bool started =
            ::ReadFile(pipe, buffer + got.size, static_cast<DWORD>(size - got.size), &n, &overlapped) != 0;
        const Finished finished =
            finishOverlapped(pipe, overlapped, started, n, static_cast<DWORD>(millisecondsLeft(deadline)),
                             reinterpret_cast<HANDLE>(stop.handle()));
        got.size += n;
        if (finished == Finished::Done)
            continue;
        const DWORD error = ::GetLastError();
        got.kind = finished == Finished::TimedOut                                    ? Received::Kind::TimedOut
                   : finished == Finished::Stopped                                   ? Received::Kind::Stopped
                   : error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ? Received::Kind::Closed
                                                                                     : Received::Kind::Failed;
        break;
    }
    ::CloseHandle(overlapped.hEvent);
    return got;
}

void sendWithoutWaiting(NativeHandle connection, std::string_view bytes)
{
    // The pipe's buffer takes a short answer at once; a client that stopped reading is not waited
    // for longer than a moment.
    HANDLE pipe = handleOf(connection);
    OVERLAPPED overlapped{};
    overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD n = 0;
    finishOverlapped(pipe, overlapped,
                     ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &overlapped) != 0, n, 100);
    ::CloseHandle(overlapped.hEvent);
}

void closeConnection(NativeHandle connection)
{
    // Closing, not disconnecting: what was written stays readable for the client.
    if (connection != kNoHandle)
        ::CloseHandle(handleOf(connection));
}

Connection connectToChannel(const std::filesystem::path& channel, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::wstring name = pipeNameFor(channel);
    for (;;) {
        HANDLE pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
            return {Exchange::Result::Answered, nativeOf(pipe)};
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return {Exchange::Result::NotListening, kNoHandle};
        // Every instance is taken for the moment: wait for one to be free.
        if (error != ERROR_PIPE_BUSY || millisecondsLeft(deadline) == 0 ||
            !::WaitNamedPipeW(name.c_str(), static_cast<DWORD>(millisecondsLeft(deadline) + 1)))
            return {};
    }
}

Exchange exchangeRequest(const std::filesystem::path& channel, std::string_view request, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const Connection connection = connectToChannel(channel, timeoutMs);
    if (connection.handle == kNoHandle)
        return {connection.result, 0};
    HANDLE pipe = handleOf(connection.handle);
    // The running copy is asked to come to the front, which Windows allows only to the program the
    // user works in (this one, just started): it lends that right to the running copy first.
    ULONG server = 0;
    if (::GetNamedPipeServerProcessId(pipe, &server))
        ::AllowSetForegroundWindow(server);
    Exchange exchange;
    OVERLAPPED overlapped{};
    overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD n = 0;
    const bool sent =
        finishOverlapped(pipe, overlapped,
                         ::WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), &n, &overlapped) != 0, n,
                         static_cast<DWORD>(millisecondsLeft(deadline))) == Finished::Done &&
        n == request.size();
    if (sent) {
        char answer = 0;
        ::ResetEvent(overlapped.hEvent);
        n = 0;
        if (finishOverlapped(pipe, overlapped, ::ReadFile(pipe, &answer, 1, &n, &overlapped) != 0, n,
                             static_cast<DWORD>(millisecondsLeft(deadline))) == Finished::Done &&
            n == 1)
            exchange = {Exchange::Result::Answered, answer};
    }
    ::CloseHandle(overlapped.hEvent);
    ::CloseHandle(pipe);
    return exchange;
}

} // namespace calc::platform
