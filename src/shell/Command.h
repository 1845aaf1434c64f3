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
    Exit,
};

inline constexpr int kCommandCount = static_cast<int>(Command::Exit) + 1;

// Size1..Size4 for 1..4.
inline Command sizeCommand(int size)
{
    return static_cast<Command>(static_cast<int>(Command::Size1) + size - 1);
}

} // namespace calc
