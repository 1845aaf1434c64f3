#pragma once

#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "shell/SettingsHost.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

// The live value of every setting and the settings file behind it. The dialog's options are held
// here; the window's position, size and stay-on-top state and the engine's memory and angle unit
// stay where they live and are read and given through the host. Giving a value runs the
// setting's change action only when the value actually changes. The file is read once and again
// only when it changed on disk; the load's writes and a full save each reach the disk once, and
// a write that would not change the file's bytes does not touch it. A file that cannot be written
// is reported once per run. Every actual change is named once to the host (settingChanged).
class SettingsStore
{
public:
    SettingsStore(SettingsHost& host, std::filesystem::path programDir);

    const std::filesystem::path& programDir() const { return m_programDir; }
    const std::filesystem::path& filePath() const { return m_ini.path(); }

    // Live values. flag() serves both flag forms, integer() the integers, text() "FileSound".
    bool flag(Setting id) const;
    int integer(Setting id) const;
    const std::string& text(Setting id) const;
    MemoryValue memory() const;
    // The value as a full save writes it.
    std::string valueText(Setting id) const;

    // Give a value; returns true when it changed (and the change action ran). Integers are held
    // in their control's range: "AlphaValue" 0..100 and "EOkr" -7..7 at the nearer limit,
    // "TypeOkr" -1 (no rule) outside 0..4.
    bool setFlag(Setting id, bool on);
    bool setInteger(Setting id, int value);
    bool setText(Setting id, std::string value);
    bool setMemory(const MemoryValue& memory);

    // One key of section "Settings" (the default when the file or the key is missing).
    std::string readSetting(std::string_view key, std::string_view defaultText) const;
    // Writes one key of section "Settings"; a failure is reported in a message naming the file
    // (the first failure of the run only) and gives false.
    bool writeSetting(std::string_view key, std::string_view value);
    // "Size1".."Size4": "1" for the chosen size, "0" for the others; stops at a failed write.
    bool writeSizeKeys(int chosenSize);
    // A size command ran (from whatever side): the size keys are written and the size named.
    void recordChosenSize(int size);

    // Reads the file and gives every setting its stored value, in the fixed load order.
    void load();
    // Writes every key from its live value in the fixed save order, in one write of the file,
    // then saves the log file. Returns false when the file could not be written.
    bool save();

    // The first activation of the main window: when the file exists, "Position" is read again
    // and given to the setting; when it is on, the window moves to the stored top and left.
    void restorePositionAtFirstActivation();
    // "RM" alone, from the engine's memory: written when the application loses the activation
    // after a change of the log.
    bool writeMemory();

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

    void changeAction(Setting id);
    void loadFromFile();
    void reportWriteFailure();
    bool commitWrites();
    // Applies the state and writes "AlwaysTop" back, as the stay-on-top command does.
    void applyStayOnTop(bool on);
    bool setHostFlag(Setting id, bool on);
    bool setHostInteger(Setting id, int value);

    // Load steps: read the key and give its value; a malformed value is reported and the setting
    // keeps the value it has. The optional results give the value read.
    std::optional<bool> loadFlag(Setting id);
    std::optional<int> loadInteger(Setting id);
    std::optional<bool> readFlag(Setting id);
    std::optional<int> readInteger(Setting id);

    SettingsHost& m_host;
    std::filesystem::path m_programDir;
    IniFile m_ini;
    std::array<Value, kSettingCount> m_values;
    bool m_writeFailureReported = false;
};

} // namespace calc
