#pragma once

#include "shell/Settings.h"

#include <filesystem>
#include <string>

namespace calc {

struct WindowPosition
{
    int top = 0;
    int left = 0;
    bool operator==(const WindowPosition&) const = default;
};

// Everything the settings store reaches outside itself: the main window and its size and
// stay-on-top commands, the engine's memory and angle unit, the log file, the NumLock key, the
// key sound and the message box. One pure virtual per hook, so that the window, the batch mode
// and the test recorder must each answer every one of them.
class SettingsHost
{
public:
    virtual ~SettingsHost() = default;

    // The log file: read at the start of the load, written after every full save.
    virtual void loadLogFile() = 0;
    virtual void saveLogFile() = 0;

    // The size commands ActionSize1..ActionSize4 (size is 1..4). Executing one chooses that
    // size, checks its command, unchecks the others, lays the face out and writes the four size
    // keys (SettingsStore::writeSizeKeys).
    virtual bool sizeChecked(int size) const = 0;
    virtual void setSizeChecked(int size, bool checked) = 0;
    virtual void actionSizeExecute(int size) = 0;
    // Executes the checked size's command again; nothing when no size is checked.
    virtual void relayoutCurrentSize() = 0;

    // The stay-on-top command ActionTop. Executing it applies the state, shows it on the face and
    // in the dialog and writes "AlwaysTop" (SettingsStore::WriteSetting).
    virtual bool topChecked() const = 0;
    virtual void setTopChecked(bool checked) = 0;
    virtual void actionTopExecute() = 0;

    // The main window's top and left in screen pixels.
    virtual WindowPosition windowPosition() const = 0;
    virtual void setWindowPosition(WindowPosition position) = 0;
    virtual void repaintMainWindow() = 0;

    // The engine: memory register (SignM, RegM) and angle unit (Radians).
    virtual MemoryValue memory() const = 0;
    virtual void setMemory(const MemoryValue& memory) = 0;
    virtual bool radians() const = 0;
    virtual void setRadians(bool radians) = 0;
    // ShowNumber with RegX: the indicator is drawn again (its memory mark follows the memory).
    virtual void redrawIndicator() = 0;
    // The memory label's caption becomes the engine's MemoryCaption().
    virtual void refreshMemoryLabel() = 0;

    // The NumLock key: its state, one synthesized press and release, and the NumLock watch.
    virtual bool numLockOn() const = 0;
    virtual void pressNumLock() = 0;
    virtual void startNumLockWatch() = 0;

    // Gives the key-sound player an existing wave file.
    virtual void openKeySound(const std::filesystem::path& file) = 0;

    // A message box. Tests and the batch mode record it instead of blocking.
    virtual void showMessage(const std::string& text) = 0;

    // Called after every actual change of a value given through the store, after the store's own
    // change action: the dialog's controls show the new value here, and the actions that live
    // elsewhere (edge magnet, translucency, autorun, key sound controls) hang here.
    virtual void settingChanged(Setting id) = 0;
};

} // namespace calc
