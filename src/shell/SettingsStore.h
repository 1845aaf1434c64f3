#pragma once

#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "shell/SettingsHost.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

struct WindowPosition
{
    int top = 0;
    int left = 0;
    bool operator==(const WindowPosition&) const = default;
};

// The value of every setting and the settings file behind it. Values that live elsewhere (the
// window's place, the engine's memory and angle unit) are given to the store by the program when
// they change or before a save. The store calls out only to name an actual change
// (settingChanged) and to report a problem with the file; what a change does is the program's
// business. A few keys reach the disk at once when they change ("Tray", "NoCopyPrg", "Position",
// "AlwaysTop" and the four size keys); the others at the full save. The file is read once and
// again only when it changed on disk; the load's writes and a full save each reach the disk once,
// and a write that would not change the file's bytes does not touch it. A file that cannot be
// written is reported once per run.
class SettingsStore
{
public:
    SettingsStore(SettingsHost& host, ProgramFolders folders);

    const std::filesystem::path& programDir() const { return m_folders.program; }
    const ProgramFolders& folders() const { return m_folders; }
    const std::filesystem::path& filePath() const { return m_ini.path(); }

    // Values. flag() serves both flag forms, integer() the integers, text() "FileSound".
    bool flag(Setting id) const;
    int integer(Setting id) const;
    const std::string& text(Setting id) const;
    const MemoryValue& memory() const { return m_memory; }
    // The checked size 1..4; 0 while none is.
    int checkedSize() const;
    WindowPosition windowPosition() const { return {integer(Setting::PositionTop), integer(Setting::PositionLeft)}; }
    // The value as a full save writes it.
    std::string valueText(Setting id) const;

    // Give a value; returns true when it changed (and the change was named). Integers are held in
    // their range (kSettingTable). Checking a size unchecks the others.
    bool setFlag(Setting id, bool on);
    bool setInteger(Setting id, int value);
    bool setText(Setting id, std::string value);
    // A memory that is not a number is refused (false).
    bool setMemory(const MemoryValue& memory);
    // Both coordinates first, then the names of those that changed.
    bool setWindowPosition(WindowPosition position);

    // One key of section "Settings" (the default when the file or the key is missing).
    std::string readSetting(std::string_view key, std::string_view defaultText) const;
    // Writes one key of section "Settings"; a failure is reported in a message naming the file
    // (the first failure of the run only) and gives false.
    bool writeSetting(std::string_view key, std::string_view value);

    // Reads the file and gives every setting its stored value, in the fixed load order. Without a
    // file, size 2 is checked (which creates the file when the folder "Sys" exists).
    void load();
    // Writes every key from its value in the fixed save order, in one write of the file. Returns
    // false when the file could not be written.
    bool save();

    // The first activation of the main window: when the file exists, "Position" is read again,
    // and when it is on, the stored top and left too.
    void restorePositionAtFirstActivation();
    // "RM" alone: written when the application loses the activation after a change of the log.
    bool writeMemory();
    // "PositionTop" and "PositionLeft" alone: a first start records where the window opened.
    bool writeWindowPosition();

    // Message texts, exposed for the tests and the window.
    static std::string malformedValueMessage(std::string_view key, std::string_view value);
    static std::string writeFailedMessage(const std::filesystem::path& file);

private:
    struct Value
    {
        bool on = false;
        int number = 0;
        std::string text;
    };

    void changed(Setting id);
    void writeAtOnce(Setting id);
    void checkSize(int size);
    template <typename Writes> bool writeTogether(Writes writes);
    bool writeSizeKeys(int chosenSize);
    void loadFromFile();
    void loadSizes();
    void loadMemory();
    void reportWriteFailure();
    bool commitWrites();

    // Load steps: read the key and give its value; a malformed value is reported and the setting
    // keeps the value it has. The optional results give the value read.
    std::optional<bool> loadFlag(Setting id);
    std::optional<int> loadInteger(Setting id);
    std::optional<bool> readFlag(Setting id);
    std::optional<int> readInteger(Setting id);

    SettingsHost& m_host;
    ProgramFolders m_folders;
    IniFile m_ini;
    std::array<Value, kSettingCount> m_values;
    MemoryValue m_memory;
    bool m_writeFailureReported = false;
};

} // namespace calc
