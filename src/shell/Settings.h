#pragma once

#include "shell/ProgramFolders.h"

#include "util/Text.h"

#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The 37 keys of sys.ini, in the order in which they are listed for the file.
enum class Setting
{
    Tray,
    NoCopyPrg,
    AlwaysTop,
    Position,
    PositionTop,
    PositionLeft,
    Size1,
    Size2,
    Size3,
    Size4,
    ShowSl,
    ReSize,
    FileSound,
    Sound,
    Blink,
    Magnet,
    AlphaValue,
    Alpha,
    NoAlphaMouse,
    NoKeyboard,
    OnlyDisplay,
    ShowKeybMouse,
    KeyDown,
    ShowLog,
    ShowMem,
    ShowBtnF,
    Rad_Gr,
    Min1,
    BuffObm,
    ShowNoActSeg,
    NumLock,
    AvtoRun,
    InAct,
    CBOkr,
    EOkr,
    TypeOkr,
    RM,
};

inline constexpr std::size_t kSettingCount = 37;

enum class SettingForm
{
    Flag,           // "1" / "0"; read as a decimal integer, non-zero is on
    FlagExactlyOne, // "1" / "0"; on only for the text "1" ("AlwaysTop")
    Integer,        // decimal text, "-" for negative values
    Text,           // the text unchanged
    Memory,         // "+" or "-" followed by the memory register's text
};

// The range an integer setting is held in. A value outside it goes to the nearer end, or, where
// `outside` is given, becomes that value ("TypeOkr": no rounding rule at all).
struct IntegerRange
{
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    std::optional<int> outside;
};

struct SettingDef
{
    Setting id;
    std::string_view key;
    SettingForm form;
    std::string_view defaultText; // read when the key is missing from the file
    std::string_view initialText; // the value before loading, and after loading without a file
    IntegerRange range{};         // integers only
};

// A window's place: far beyond any desktop, and far enough from the int range's ends that adding
// a size to it cannot overflow.
inline constexpr IntegerRange kScreenCoordinate{-1'000'000, 1'000'000, std::nullopt};

// One row per key, indexed by Setting. Initial values differ from the defaults for "Size1" to
// "Size4" (no size is chosen before the load) and "TypeOkr" (no rounding rule chosen).
inline constexpr std::array<SettingDef, kSettingCount> kSettingTable = {{
    {Setting::Tray, "Tray", SettingForm::Flag, "1", "1"},
    {Setting::NoCopyPrg, "NoCopyPrg", SettingForm::Flag, "1", "1"},
    {Setting::AlwaysTop, "AlwaysTop", SettingForm::FlagExactlyOne, "0", "0"},
    {Setting::Position, "Position", SettingForm::Flag, "1", "1"},
    {Setting::PositionTop, "PositionTop", SettingForm::Integer, "0", "0", kScreenCoordinate},
    {Setting::PositionLeft, "PositionLeft", SettingForm::Integer, "0", "0", kScreenCoordinate},
    {Setting::Size1, "Size1", SettingForm::Flag, "0", "0"},
    {Setting::Size2, "Size2", SettingForm::Flag, "1", "0"},
    {Setting::Size3, "Size3", SettingForm::Flag, "0", "0"},
    {Setting::Size4, "Size4", SettingForm::Flag, "0", "0"},
    {Setting::ShowSl, "ShowSl", SettingForm::Flag, "1", "1"},
    {Setting::ReSize, "ReSize", SettingForm::Flag, "1", "1"},
    {Setting::FileSound, "FileSound", SettingForm::Text, "", ""},
    {Setting::Sound, "Sound", SettingForm::Flag, "0", "0"},
    {Setting::Blink, "Blink", SettingForm::Flag, "1", "1"},
    {Setting::Magnet, "Magnet", SettingForm::Flag, "1", "1"},
    {Setting::AlphaValue, "AlphaValue", SettingForm::Integer, "50", "50", {0, 100, std::nullopt}},
    {Setting::Alpha, "Alpha", SettingForm::Flag, "0", "0"},
    {Setting::NoAlphaMouse, "NoAlphaMouse", SettingForm::Flag, "0", "0"},
    {Setting::NoKeyboard, "NoKeyboard", SettingForm::Flag, "0", "0"},
    {Setting::OnlyDisplay, "OnlyDisplay", SettingForm::Flag, "0", "0"},
    {Setting::ShowKeybMouse, "ShowKeybMouse", SettingForm::Flag, "0", "0"},
    {Setting::KeyDown, "KeyDown", SettingForm::Flag, "1", "1"},
    {Setting::ShowLog, "ShowLog", SettingForm::Flag, "0", "0"},
    {Setting::ShowMem, "ShowMem", SettingForm::Flag, "0", "0"},
    {Setting::ShowBtnF, "ShowBtnF", SettingForm::Flag, "0", "0"},
    {Setting::Rad_Gr, "Rad_Gr", SettingForm::Flag, "0", "0"},
    {Setting::Min1, "Min1", SettingForm::Flag, "0", "0"},
    {Setting::BuffObm, "BuffObm", SettingForm::Flag, "0", "0"},
    {Setting::ShowNoActSeg, "ShowNoActSeg", SettingForm::Flag, "1", "1"},
    {Setting::NumLock, "NumLock", SettingForm::Flag, "0", "0"},
    {Setting::AvtoRun, "AvtoRun", SettingForm::Flag, "0", "0"},
    {Setting::InAct, "InAct", SettingForm::Flag, "0", "0"},
    {Setting::CBOkr, "CBOkr", SettingForm::Flag, "0", "0"},
    {Setting::EOkr, "EOkr", SettingForm::Integer, "3", "3", {-7, 7, std::nullopt}},
    {Setting::TypeOkr, "TypeOkr", SettingForm::Integer, "0", "-1", {0, 4, -1}},
    {Setting::RM, "RM", SettingForm::Memory, "+0", "+0"},
}};

// The order in which a full save writes the keys.
inline constexpr std::array<Setting, kSettingCount> kSaveOrder = {
    Setting::Tray,         Setting::NoCopyPrg,     Setting::Position,     Setting::PositionTop,
    Setting::PositionLeft, Setting::AlwaysTop,     Setting::ShowSl,       Setting::ReSize,
    Setting::FileSound,    Setting::Sound,         Setting::Blink,        Setting::Size1,
    Setting::Size2,        Setting::Size3,         Setting::Size4,        Setting::Magnet,
    Setting::Alpha,        Setting::AlphaValue,    Setting::NoAlphaMouse, Setting::NoKeyboard,
    Setting::OnlyDisplay,  Setting::ShowKeybMouse, Setting::KeyDown,      Setting::ShowLog,
    Setting::ShowMem,      Setting::ShowBtnF,      Setting::Rad_Gr,       Setting::Min1,
    Setting::BuffObm,      Setting::ShowNoActSeg,  Setting::NumLock,      Setting::AvtoRun,
    Setting::InAct,        Setting::CBOkr,         Setting::EOkr,         Setting::TypeOkr,
    Setting::RM,
};

inline constexpr std::string_view kSettingsSection = "Settings";

const SettingDef& definitionOf(Setting id);
inline std::string_view keyOf(Setting id)
{
    return definitionOf(id).key;
}
// An integer held in the setting's range (see IntegerRange).
int inRange(Setting id, int value);
// The size setting "Size1".."Size4" of a size 1..4, and the size of such a setting (0 for any
// other setting).
Setting sizeSetting(int size);
int sizeOf(Setting id);
// The setting of a key name, compared without regard to case.
std::optional<Setting> settingByKey(std::string_view key);

// The calculator's memory register: the sign apart (+1 / -1) and the unsigned register text.
struct MemoryValue
{
    int sign = 1;
    std::string reg = "0";
    bool operator==(const MemoryValue&) const = default;
};

// "+" when the sign is 1 or more, otherwise "-", followed by the register text.
std::string memoryText(const MemoryValue& memory);
// A stored "RM": "+" or "-", then a register text of at most eight digits and at most one point
// ("." or ","), nothing else. Anything else (the empty text included) gives nothing.
std::optional<MemoryValue> parseMemory(std::string_view text);
// A decimal integer with an optional sign that fits an int; nothing for any other text.
using text::parseInteger;

// The settings file: "<program folder>/Sys/sys.ini" beside the executable, the user's own one for
// an installed copy.
std::filesystem::path settingsFilePath(const ProgramFolders& folders);

// Whether a starting copy must look for a running one: only when sys.ini exists and its
// "NoCopyPrg" (default "1") is exactly the text "1" (not "01", not "2").
bool singleCopyCheckApplies(const ProgramFolders& folders);

} // namespace calc
