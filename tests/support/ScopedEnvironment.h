#pragma once

// An environment variable set for one scope, in UTF-8 on every system (the wide environment on
// Windows, which the program reads), and put back as it was at the end of the scope.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace calc::test {

class ScopedEnvironment
{
public:
    // No value: the variable is unset for the scope.
    ScopedEnvironment(std::string name, const std::optional<std::string>& utf8Value)
        : m_name(std::move(name)), m_old(get(m_name))
    {
        set(m_name, utf8Value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { set(m_name, m_old); }

private:
#ifdef _WIN32
    static std::wstring wide(const std::string& utf8)
    {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
    }

    static std::optional<std::string> get(const std::string& name)
    {
        const DWORD needed = ::GetEnvironmentVariableW(wide(name).c_str(), nullptr, 0);
        if (needed == 0)
            return std::nullopt;
        std::wstring value(needed, L'\0');
        value.resize(::GetEnvironmentVariableW(wide(name).c_str(), value.data(), needed));
        const std::u8string utf8 = std::filesystem::path(value).u8string();
        return std::string(utf8.begin(), utf8.end());
    }

    static void set(const std::string& name, const std::optional<std::string>& value)
    {
        ::SetEnvironmentVariableW(wide(name).c_str(), value ? wide(*value).c_str() : nullptr);
    }
#else
    static std::optional<std::string> get(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    static void set(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
#endif

    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace calc::test
