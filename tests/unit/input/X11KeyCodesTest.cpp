// The X11 key-code table: the physical key whatever the layout types on it, and the keypad's
// digit keys told apart by NumLock.
#include "platform/x11/X11KeyCodes.h"

#include <gtest/gtest.h>

namespace calc::platform::x11 {
namespace {

using VK = VirtualKey;

struct Case
{
    std::uint32_t code;
    std::uint32_t keysym;
    std::optional<VK> expected;
};

TEST(X11KeyCodes, PhysicalKeysWhateverTheLayoutTypes)
{
    const Case cases[] = {
        {54, 'c', VK::KeyC},        {54, 0x6d3, VK::KeyC}, // Cyrillic_es on the same key
        {54, 'C', VK::KeyC},                               // Caps Lock on
        {39, 0x6d9, VK::KeyS},      {33, 0x6da, VK::KeyP},        {41, 0x6c1, VK::KeyF},
        {42, 0x6d0, VK::KeyG},      {27, 0x6cb, VK::KeyR},        {32, 0x6dd, VK::KeyO},
        {55, 0x6cd, VK::KeyV},      {14, '5', VK::Key5},          {14, '%', VK::Key5},
        {19, '0', VK::Key0},        {20, '-', VK::OemMinus},      {21, '=', VK::OemPlus},
        {61, '/', VK::Oem2},        {61, '.', VK::Oem2},       // the Russian layout's full stop lies on the slash key
        {60, 0x6c0, VK::OemPeriod}, {59, 0x6c2, VK::OemComma}, // Cyrillic_yu, Cyrillic_be
        {36, 0xff0d, VK::Return},   {104, 0xff8d, VK::Return},    {37, 0xffe3, VK::Control},
        {105, 0xffe4, VK::Control}, {50, 0xffe1, VK::Shift},      {62, 0xffe2, VK::Shift},
        {114, 0xff53, VK::Right},   {113, 0xff51, VK::Left},      {77, 0xff7f, VK::NumLock},
        {63, 0xffaa, VK::Multiply}, {106, 0xffaf, VK::Divide},    {82, 0xffad, VK::Subtract},
        {86, 0xffab, VK::Add},      {129, 0xffac, VK::Separator}, {67, 0xffbe, VK::F1},
        {74, 0xffc5, VK::F8},       {75, 0xffc6, VK::F9},         {96, 0xffc9, VK::F12},
        {78, 0xff14, VK::Scroll},   {9, 0xff1b, VK::Escape},      {22, 0xff08, VK::Back},
        {119, 0xffff, VK::Delete},  {110, 0xff50, VK::Home},      {115, 0xff57, VK::End},
        {112, 0xff55, VK::Prior},   {117, 0xff56, VK::Next},      {65, ' ', std::nullopt},
        {23, 0xff09, std::nullopt}, // space and Tab have no use
    };
    for (const Case& c : cases)
        EXPECT_EQ(virtualKeyOf(c.code, c.keysym), c.expected) << "key code " << c.code;
}

TEST(X11KeyCodes, KeypadDigitsFollowNumLock)
{
    // NumLock on: KP_0..KP_9 and KP_Decimal; off: the cursor keys the keypad then types.
    const Case cases[] = {
        {90, 0xffb0, VK::Numpad0}, {87, 0xffb1, VK::Numpad1}, {84, 0xffb5, VK::Numpad5}, {81, 0xffb9, VK::Numpad9},
        {91, 0xffae, VK::Decimal}, {91, 0xffac, VK::Decimal}, {90, 0xff9e, VK::Insert},  {87, 0xff9c, VK::End},
        {84, 0xff9d, VK::Clear},   {81, 0xff9a, VK::Prior},   {85, 0xff98, VK::Right},   {83, 0xff96, VK::Left},
        {91, 0xff9f, VK::Delete},
    };
    for (const Case& c : cases)
        EXPECT_EQ(virtualKeyOf(c.code, c.keysym), c.expected) << "key code " << c.code;
}

TEST(X11KeyCodes, KeyCodeOfIsTheFirstRow)
{
    EXPECT_EQ(keyCodeOf(VK::Control), 37u);
    EXPECT_EQ(keyCodeOf(VK::Return), 36u);
    EXPECT_EQ(keyCodeOf(VK::Numpad5), 84u);
}

} // namespace
} // namespace calc::platform::x11
