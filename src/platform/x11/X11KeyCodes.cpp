#include "platform/x11/X11KeyCodes.h"

#include <array>
#include <utility>

namespace calc::platform::x11 {

namespace {

using VK = VirtualKey;

struct Row
{
    std::uint32_t code;
    VirtualKey key;
};

// Key code -> key. The keypad's digit and point keys (79..91) are listed with their NumLock-on
// meaning; kNumLockOff gives the other.
constexpr std::array kTable{
    Row{9, VK::Escape},     Row{10, VK::Key1},     Row{11, VK::Key2},       Row{12, VK::Key3},
    Row{13, VK::Key4},      Row{14, VK::Key5},     Row{15, VK::Key6},       Row{16, VK::Key7},
    Row{17, VK::Key8},      Row{18, VK::Key9},     Row{19, VK::Key0},       Row{20, VK::OemMinus},
    Row{21, VK::OemPlus},   Row{22, VK::Back},     Row{24, VK::KeyQ},       Row{25, VK::KeyW},
    Row{26, VK::KeyE},      Row{27, VK::KeyR},     Row{28, VK::KeyT},       Row{29, VK::KeyY},
    Row{30, VK::KeyU},      Row{31, VK::KeyI},     Row{32, VK::KeyO},       Row{33, VK::KeyP},
    Row{36, VK::Return},    Row{37, VK::Control},  Row{38, VK::KeyA},       Row{39, VK::KeyS},
    Row{40, VK::KeyD},      Row{41, VK::KeyF},     Row{42, VK::KeyG},       Row{43, VK::KeyH},
    Row{44, VK::KeyJ},      Row{45, VK::KeyK},     Row{46, VK::KeyL},       Row{50, VK::Shift},
    Row{52, VK::KeyZ},      Row{53, VK::KeyX},     Row{54, VK::KeyC},       Row{55, VK::KeyV},
    Row{56, VK::KeyB},      Row{57, VK::KeyN},     Row{58, VK::KeyM},       Row{59, VK::OemComma},
    Row{60, VK::OemPeriod}, Row{61, VK::Oem2},     Row{62, VK::Shift},      Row{63, VK::Multiply},
    Row{64, VK::Menu},      Row{67, VK::F1},       Row{68, VK::F2},         Row{69, VK::F3},
    Row{70, VK::F4},        Row{71, VK::F5},       Row{72, VK::F6},         Row{73, VK::F7},
    Row{74, VK::F8},        Row{75, VK::F9},       Row{76, VK::F10},        Row{77, VK::NumLock},
    Row{78, VK::Scroll},    Row{79, VK::Numpad7},  Row{80, VK::Numpad8},    Row{81, VK::Numpad9},
    Row{82, VK::Subtract},  Row{83, VK::Numpad4},  Row{84, VK::Numpad5},    Row{85, VK::Numpad6},
    Row{86, VK::Add},       Row{87, VK::Numpad1},  Row{88, VK::Numpad2},    Row{89, VK::Numpad3},
    Row{90, VK::Numpad0},   Row{91, VK::Decimal},  Row{95, VK::F11},        Row{96, VK::F12},
    Row{104, VK::Return},   Row{105, VK::Control}, Row{106, VK::Divide},    Row{108, VK::Menu},
    Row{110, VK::Home},     Row{111, VK::Up},      Row{112, VK::Prior},     Row{113, VK::Left},
    Row{114, VK::Right},    Row{115, VK::End},     Row{116, VK::Down},      Row{117, VK::Next},
    Row{118, VK::Insert},   Row{119, VK::Delete},  Row{129, VK::Separator},
};

// The keypad's digit and point keys with NumLock off.
constexpr std::array kNumLockOff{
    Row{79, VK::Home},  Row{80, VK::Up},     Row{81, VK::Prior},  Row{83, VK::Left},
    Row{84, VK::Clear}, Row{85, VK::Right},  Row{87, VK::End},    Row{88, VK::Down},
    Row{89, VK::Next},  Row{90, VK::Insert}, Row{91, VK::Delete},
};

// Keysyms the keypad's digit and point keys type with NumLock on: KP_0..KP_9, KP_Decimal and
// KP_Separator (some layouts put the separator on the point key).
bool numLockOnKeysym(std::uint32_t keysym)
{
    return (keysym >= 0xffb0 && keysym <= 0xffb9) || keysym == 0xffae || keysym == 0xffac;
}

} // namespace

std::optional<VirtualKey> virtualKeyOf(std::uint32_t keyCode, std::uint32_t keysym)
{
    // An unknown keysym (0) reads as NumLock on, the usual state of the keypad.
    if (keysym != 0 && !numLockOnKeysym(keysym)) {
        for (const Row& row : kNumLockOff)
            if (row.code == keyCode)
                return row.key;
    }
    for (const Row& row : kTable)
        if (row.code == keyCode)
            return row.key;
    return std::nullopt;
}

std::uint32_t keyCodeOf(VirtualKey key)
{
    for (const Row& row : kTable)
        if (row.key == key)
            return row.code;
    return 0;
}

} // namespace calc::platform::x11
