#include "shell/Settings.h"

#include "shell/IniFile.h"

#include <charconv>

namespace calc {

namespace {

constexpr bool tableInOrder()
{
    for (std::size_t i = 0; i < kSettingTable.size(); ++i) {
        if (static_cast<std::size_t>(kSettingTable[i].id) != i)
            return false;
    }
    return true;
}
static_assert(tableInOrder(), "kSettingTable must be indexed by Setting");

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

const SettingDef& definitionOf(Setting id)
{
    return kSettingTable[static_cast<std::size_t>(id)];
}

std::optional<Setting> settingByKey(std::string_view key)
{
    for (const SettingDef& def : kSettingTable) {
        if (sameKey(def.key, key))
            return def.id;
    }
    return std::nullopt;
}

std::string memoryText(const MemoryValue& memory)
{
    return (memory.sign >= 1 ? "+" : "-") + memory.reg;
}

std::optional<MemoryValue> parseMemory(std::string_view text)
{
    if (text.size() < 2 || (text.front() != '+' && text.front() != '-'))
        return std::nullopt;
    const std::string_view reg = text.substr(1);
    int digits = 0;
    int points = 0;
    for (char c : reg) {
        if (isDigit(c))
            ++digits;
        else if (c == '.' || c == ',')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || digits > 8 || points > 1)
        return std::nullopt;
    return MemoryValue{text.front() == '-' ? -1 : 1, std::string(reg)};
}

std::optional<int> parseInteger(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
    }
    // from_chars takes "-" but not "+".
    if (text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::filesystem::path settingsFilePath(const std::filesystem::path& programDir)
{
    return programDir / "Sys" / "sys.ini";
}

bool singleCopyCheckApplies(const std::filesystem::path& programDir)
{
    const IniFile ini(settingsFilePath(programDir));
    return ini.exists() && ini.read(kSettingsSection, "NoCopyPrg", "1") == "1";
}

} // namespace calc
