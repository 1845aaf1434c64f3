/*
 * Runs one child process per ChildProcess object, with a scratch folder under the system's
 * temporary directory holding its input, output and error as the files in, out and err. start()
 * writes the input file and hands over to the platform's startImpl(), which connects the three
 * files to the child. finish() then waits and reads the output files back, or kill() ends the
 * child early. Both collect the process, after which running() is false. The destructor kills a
 * child not yet collected and removes the folder, so results must be taken while the object lives;
 * runChild() does the whole sequence in one call.
 */
#pragma once

// Starts another program for a test: its standard input from bytes, its standard output and error
// into files read back afterwards (no pipe that could fill up), in a folder of its own and with
// some environment variables set or removed. The same on POSIX and on Windows.

#include "support/TestSystem.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace calc::test {

struct ChildRun
{
    int status = -1; // the exit status; -1 when the program could not start or was killed
    std::string out;
    std::string err;
};

// A variable to set (a value) or to remove (nothing).
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// Not copyable, because two objects owning the same process and folder would each kill and delete
// them.
class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        // The child goes first, so it no longer writes into the folder while that is being
        // removed.
        if (running())
            kill();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!m_scratch.empty())
            std::filesystem::remove_all(m_scratch, ec);
    }

    bool start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::string& input = {}, const std::filesystem::path& workDir = {},
               const std::vector<EnvironmentChange>& environment = {})
    {
        static int counter = 0;
        // The process number and the counter keep folders apart, between test programs and within
        // one: process 4242 uses calc_child_4242_0, then calc_child_4242_1.
        m_scratch = std::filesystem::temp_directory_path() /
                    ("calc_child_" + std::to_string(currentProcessId()) + "_" + std::to_string(counter++));
        // Process numbers are reused, so a folder of the same name may be left from an earlier
        // run.
        std::filesystem::remove_all(m_scratch);
        std::filesystem::create_directories(m_scratch);
        {
            // The inner block closes the stream, so all the input is on disk before the child
            // opens the file.
            std::ofstream in(m_scratch / "in", std::ios::binary);
            in << input;
        }
        return startImpl(program, arguments, workDir, environment);
    }

    // Waits for the end and reads what the program wrote.
    ChildRun finish()
    {
        ChildRun run;
        // After kill() there is nothing left to wait for: the status is -1, but the output written
        // until then is still read.
        run.status = waitImpl();
        run.out = slurp(m_scratch / "out");
        run.err = slurp(m_scratch / "err");
        return run;
    }

    // Ends the program at once, as a crash or a kill would; true when it was still running then.
    bool kill()
    {
#ifdef _WIN32
        // A wait of zero milliseconds only asks: a timeout means the process has not ended.
        const bool wasRunning = ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
        ::TerminateProcess(m_process, 1);
        waitImpl();
        return wasRunning;
#else
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // A child that had already exited by itself keeps its exit status despite the signal, so
        // the result is then false. The wait also removes the ended process from the system's
        // table.
        const bool killed = ::waitpid(m_pid, &status, 0) == m_pid && WIFSIGNALED(status);
        m_pid = -1;
        return killed;
#endif
    }

    // The process's number, which stays known after it ended.
    int pid() const
    {
        return m_startedPid;
    }

    // True from a successful start until finish() or kill() collects the process, even if the
    // program has ended by itself meanwhile.
    bool running() const
    {
#ifdef _WIN32
        return m_process != nullptr;
#else
        return m_pid > 0;
#endif
    }

private:
    static std::string slurp(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened reads as empty text.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

#ifdef _WIN32
    static std::wstring widen(const std::string& utf8)
    {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
    }

    // One argument as the C runtime splits the command line back.
    static std::wstring quotedArgument(const std::wstring& argument)
    {
        // Backslashes are counted until the next character shows their meaning. Before a quote
        // they are doubled and one more escapes the quote, so a\"b becomes "a\\\"b"; before any
        // other character they stay as they are.
        std::wstring out = L"\"";
        std::size_t backslashes = 0;
        for (wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            out += c;
        }
        out.append(backslashes * 2, L'\\');
        return out + L"\"";
    }

    static HANDLE inheritable(const std::filesystem::path& file, bool write)
    {
        // TRUE makes the handle inheritable; without it the child could not use its standard
        // streams.
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        return ::CreateFileW(file.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                             write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    bool startImpl(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workDir, const std::vector<EnvironmentChange>& environment)
    {
        std::wstring commandLine = quotedArgument(program.wstring());
        for (const std::string& a : arguments)
            commandLine += L" " + quotedArgument(widen(a));

        // The parent's environment with the changes, sorted as Windows expects it.
        std::vector<std::wstring> variables;
        if (wchar_t* block = ::GetEnvironmentStringsW()) {
            // The block is a run of null-terminated strings that ends with an empty one.
            for (const wchar_t* v = block; *v; v += std::wcslen(v) + 1)
                variables.emplace_back(v);
            ::FreeEnvironmentStringsW(block);
        }
        for (const auto& [name, value] : environment) {
            const std::wstring prefix = widen(name) + L"=";
            // The "=" in the prefix keeps longer names: changing PATH leaves PATHEXT alone. Case
            // is ignored, as Windows does for variable names.
            std::erase_if(variables, [&](const std::wstring& v) {
                return _wcsnicmp(v.c_str(), prefix.c_str(), prefix.size()) == 0;
            });
            if (value)
                variables.push_back(prefix + widen(*value));
        }
        std::wstring block;
        for (const std::wstring& v : variables)
            block += v + L'\0';
        block += L'\0';

        HANDLE in = inheritable(m_scratch / "in", false);
        HANDLE out = inheritable(m_scratch / "out", true);
        HANDLE err = inheritable(m_scratch / "err", true);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in;
        si.hStdOutput = out;
        si.hStdError = err;
        PROCESS_INFORMATION pi{};
        const bool started =
            ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                             block.data(), workDir.empty() ? nullptr : workDir.c_str(), &si, &pi) != 0;
        ::CloseHandle(in);
        ::CloseHandle(out);
        ::CloseHandle(err);
        if (!started)
            return false;
        ::CloseHandle(pi.hThread);
        m_process = pi.hProcess;
        m_startedPid = static_cast<int>(pi.dwProcessId);
        return true;
    }

    int waitImpl()
    {
        if (!m_process)
            return -1;
        ::WaitForSingleObject(m_process, INFINITE);
        DWORD code = 0;
        const bool known = ::GetExitCodeProcess(m_process, &code) != 0;
        ::CloseHandle(m_process);
        m_process = nullptr;
        // Codes above the int range turn negative: 0xC0000005 gives -1073741819.
        return known ? static_cast<int>(code) : -1;
    }

    HANDLE m_process = nullptr;
#else
    bool startImpl(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workDir, const std::vector<EnvironmentChange>& environment)
    {
        const std::string in = (m_scratch / "in").string();
        const std::string out = (m_scratch / "out").string();
        const std::string err = (m_scratch / "err").string();
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            const int inFd = ::open(in.c_str(), O_RDONLY);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // By now start() reports success in the parent, so a failed setup shows as exit status
            // 126 and a failed execv as 127. _exit() leaves without running the exit handlers and
            // stream flushes inherited from the test.
            if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
                ::dup2(errFd, 2) < 0)
                ::_exit(126);
            // The folder changes before execv, so a relative program path is resolved from
            // workDir.
            if (!workDir.empty() && ::chdir(workDir.c_str()) != 0)
                ::_exit(126);
            // Only the forked copy's environment changes; the test's own stays as it was.
            for (const auto& [name, value] : environment) {
                if (value)
                    ::setenv(name.c_str(), value->c_str(), 1);
                else
                    ::unsetenv(name.c_str());
            }
            std::vector<char*> raw;
            // The pointers lead into argv's strings, which must stay unchanged until execv.
            for (std::string& a : argv)
                raw.push_back(a.data());
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        m_startedPid = static_cast<int>(m_pid);
        return true;
    }

    int waitImpl()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        const pid_t waited = ::waitpid(m_pid, &status, 0);
        // Forgotten once collected, as the system may give the number to another process.
        m_pid = -1;
        // An exit with 3 gives 3; an end by a signal gives -1.
        return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
#endif

    std::filesystem::path m_scratch;
    int m_startedPid = -1;
};

// Runs the program to its end.
inline ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::string& input = {}, const std::filesystem::path& workDir = {},
                         const std::vector<EnvironmentChange>& environment = {})
{
    ChildProcess child;
    if (!child.start(program, arguments, input, workDir, environment))
        return {};
    return child.finish();
}

} // namespace calc::test
