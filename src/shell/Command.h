#pragma once

namespace calc {

// What the user can ask of the program from the pop-up menu (and, through the same router, from
// the keyboard and the tray icon).
enum class Command
{
    StayOnTop,
    MinimizeRestore,
    Size1,
    Size2,
    Size3,
    Size4,
    Settings,
    Copy,
    Paste,
    Help,
    ExamplesFile,
    ManualFile,
    About,
    // The keyboard's own commands (no menu item).
    ToggleNoKeyboard,
    ToggleOnlyDisplay,
    Round, // the computer key O (acts only while "CBOkr" is on)
    DeleteLastChar,
    TripleZero, // "000" before a press of "0"
    SizeUp,
    SizeDown,
    DockLeft,
    DockRight,
    LogLineUp,
    LogLineDown,
    LogPageUp,
    LogPageDown,
    LogHome,
    LogEnd,
    LogScrollLock,
    FKey,
    AngleUnit,
    // Escape closes the program's other windows.
    CloseSettings,
    CloseHelp,
    CloseAbout,
    // NumLock served as a calculator key: it is switched on again if it went off.
    RelightNumLock,
    Exit, // the last one
};

inline constexpr int kCommandCount = static_cast<int>(Command::Exit) + 1;

// Size1..Size4 for 1..4.
inline Command sizeCommand(int size)
{
    return static_cast<Command>(static_cast<int>(Command::Size1) + size - 1);
}

} // namespace calc
