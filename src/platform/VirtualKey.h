#pragma once

#include <cstdint>

namespace calc::platform {

// The keys the keyboard map knows, named and numbered as Windows names its virtual keys, so that a
// Windows back end passes its codes through and every other back end translates its own key codes
// into these once (platform/x11/X11KeyCodes.cpp). The keypad's digit and point keys are Numpad0..9
// and Decimal only while NumLock is on; with NumLock off they are Insert, End, Down, ... Clear.
enum class VirtualKey : std::uint8_t
{
    Back = 0x08,
    Clear = 0x0C,
    Return = 0x0D, // the main Enter key and the keypad's Enter
    Shift = 0x10,
    Control = 0x11,
    Menu = 0x12, // Alt
    Escape = 0x1B,
    Prior = 0x21, // Page Up
    Next = 0x22,  // Page Down
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Insert = 0x2D,
    Delete = 0x2E,
    Key0 = 0x30, // the digit row: Key0 + n
    Key1,
    Key2,
    Key3,
    Key4,
    Key5,
    Key6,
    Key7,
    Key8,
    Key9,
    KeyA = 0x41, // the letters: KeyA + n
    KeyB,
    KeyC,
    KeyD,
    KeyE,
    KeyF,
    KeyG,
    KeyH,
    KeyI,
    KeyJ,
    KeyK,
    KeyL,
    KeyM,
    KeyN,
    KeyO,
    KeyP,
    KeyQ,
    KeyR,
    KeyS,
    KeyT,
    KeyU,
    KeyV,
    KeyW,
    KeyX,
    KeyY,
    KeyZ,
    Numpad0 = 0x60, // Numpad0 + n
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Multiply = 0x6A,
    Add = 0x6B,
    Separator = 0x6C,
    Subtract = 0x6D,
    Decimal = 0x6E,
    Divide = 0x6F,
    F1 = 0x70, // F1 + n - 1
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    NumLock = 0x90,
    Scroll = 0x91,
    OemPlus = 0xBB,   // "=" and "+" on a US layout
    OemComma = 0xBC,  // ","
    OemMinus = 0xBD,  // "-" and "_"
    OemPeriod = 0xBE, // "."
    Oem2 = 0xBF,      // "/" and "?"
};

inline constexpr VirtualKey digitRowKey(int digit)
{
    return static_cast<VirtualKey>(static_cast<int>(VirtualKey::Key0) + digit);
}
inline constexpr VirtualKey numpadKey(int digit)
{
    return static_cast<VirtualKey>(static_cast<int>(VirtualKey::Numpad0) + digit);
}

} // namespace calc::platform
