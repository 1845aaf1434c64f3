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

// Everything the settings store reaches outside itself: the window's size, place and stay-on-top
// state, the engine's memory and angle unit, the log file, the NumLock key, the key sound and the
// message box. One pure virtual per hook, so that the program, the batch mode and the test
// recorder must each answer every one of them.
//
// The store never tells the rest of the program how to react to a changed option: it names the
// option once through settingChanged() and the program decides there.
class SettingsHost
{
public:
    virtual ~SettingsHost() = default;

    // The log file: read at the start of the load, written after every full save.
    virtual void loadLogFile() = 0;
    virtual void saveLogFile() = 0;

    // The face size (1..4) whose command is checked; 0 when none is.
    virtual int checkedSize() const = 0;
    // Runs a size command: the face is laid out at that size, the size is checked and the four
    // size keys are written (SettingsStore::recordChosenSize).
    virtual void chooseSize(int size) = 0;
    // Unchecks a size without laying anything out.
    virtual void uncheckSize(int size) = 0;

    // The stay-on-top state; applying it also brings a minimized window back first.
    virtual bool stayOnTop() const = 0;
    virtual void applyStayOnTop(bool on) = 0;

    // The main window's top and left in screen pixels.
    virtual WindowPosition windowPosition() const = 0;
    virtual void setWindowPosition(WindowPosition position) = 0;

    // The engine's memory register and angle unit. A memory that is not a number is refused
    // (false) and the register keeps its value; an accepted one shows on the indicator and the
    // memory label.
    virtual MemoryValue memory() const = 0;
    virtual bool setMemory(const MemoryValue& memory) = 0;
    virtual bool radians() const = 0;
    virtual void setRadians(bool radians) = 0;

    // The NumLock key: its state, one synthesized press and release, and the NumLock watch.
    virtual bool numLockOn() const = 0;
    virtual void pressNumLock() = 0;
    virtual void startNumLockWatch() = 0;

    // Gives the key-sound player an existing wave file.
    virtual void openKeySound(const std::filesystem::path& file) = 0;

    // A message box. Tests and the batch mode record it instead of blocking.
    virtual void showMessage(const std::string& text) = 0;

    // Called once after every actual change of a value, whoever made it (the file, the menu, the
    // keyboard, the dialog, a preset): the one place where the program reacts to options.
    virtual void settingChanged(Setting id) = 0;
};

} // namespace calc
