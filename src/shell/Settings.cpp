/*
 * Answers questions about single settings from kSettingTable, which is indexed by the Setting
 * value itself. The order is checked at compile time, so a definition is found by index, while a
 * key name needs a search. The memory register's text form and the single-copy check stand apart
 * from the table.
 */
#include "shell/Settings.h"

#include "shell/IniFile.h"
#include "util/Text.h"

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

} // namespace

const SettingDef& definitionOf(Setting id)
{
    return kSettingTable[static_cast<std::size_t>(id)];
}

int inRange(Setting id, int value)
{
    const IntegerRange& range = definitionOf(id).range;
    if (value >= range.min && value <= range.max)
        return value;
    // The replacement wins over clamping: for a range of 1 to 4, a 9 becomes 2 if outside is 2,
    // and 4 if outside is unset.
    if (range.outside)
        return *range.outside;
    return value < range.min ? range.min : range.max;
}

Setting sizeSetting(int size)
{
    // Relies on the four sizes being consecutive in Setting; the caller keeps size within 1 to 4.
    return static_cast<Setting>(static_cast<int>(Setting::Size1) + size - 1);
}

int sizeOf(Setting id)
{
    const int size = static_cast<int>(id) - static_cast<int>(Setting::Size1) + 1;
    return size >= 1 && size <= 4 ? size : 0;
}

std::optional<Setting> settingByKey(std::string_view key)
{
    for (const SettingDef& def : kSettingTable) {
        if (text::equalsIgnoringAsciiCase(def.key, key))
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
        if (text::isDigit(c))
            ++digits;
        else if (c == '.' || c == ',')
            ++points;
        else
            return std::nullopt;
    }
    // The point is not counted as a digit, so "-1234567,8" passes with eight, while "+." fails
    // with none.
    if (digits == 0 || digits > 8 || points > 1)
        return std::nullopt;
    return MemoryValue{text.front() == '-' ? -1 : 1, std::string(reg)};
}

std::filesystem::path settingsFilePath(const ProgramFolders& folders)
{
    return folders.settingsFile;
}

bool singleCopyCheckApplies(const ProgramFolders& folders)
{
    const IniFile ini(settingsFilePath(folders));
    // A missing key counts as "1", but a missing file gives false.
    return ini.exists() && ini.read(kSettingsSection, "NoCopyPrg", "1") == "1";
}

} // namespace calc
