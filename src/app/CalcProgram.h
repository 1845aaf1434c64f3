#pragma once

#include "app/WindowSettingsHost.h"
#include "face/CalcWindow.h"
#include "shell/SettingsStore.h"

#include <filesystem>

namespace calc {

class MessageBoxes;

// The running program: the main window with its engine, and the settings store over them, wired
// together. start() is the part of the start-up after the single-copy check; end() is the save at
// the end, while the window still exists.
class CalcProgram
{
public:
    CalcProgram(std::filesystem::path programDir, MessageBoxes& messages);

    face::CalcWindow& window() { return m_window; }
    SettingsStore& store() { return m_store; }

    // Loads the settings (the stored size, options, memory and place take effect) and shows the
    // window. A window with no stored place to open at is centred before it is first shown.
    void start();
    // The full save with the window's last position; the log file is saved with it.
    void end();
    // The restore request of a second copy.
    void restore();

    bool settingsFileExistedAtStart() const { return m_fileExistedAtStart; }

private:
    face::CalcWindow m_window;
    WindowSettingsHost m_host;
    SettingsStore m_store;
    bool m_fileExistedAtStart = false;
};

} // namespace calc
