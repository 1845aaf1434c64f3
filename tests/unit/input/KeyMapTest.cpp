// The keyboard map's rules without a window: which calculator keys a key press presses and
// releases with which keys held, the commands, Escape with other windows, NumLock as a key,
// docking and the wheel.
#include "input/KeyMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc::input {
namespace {

using VK = VirtualKey;
using Kind = KeyAction::Kind;

// The keys pressed on the face by the actions, by name.
std::vector<std::string> pressed(const KeyActions& actions, Kind kind = Kind::PressKey)
{
    std::vector<std::string> names;
    for (const KeyAction& a : actions)
        if (a.kind == kind)
            names.emplace_back(keyName(a.key));
    return names;
}

std::vector<Command> commands(const KeyActions& actions)
{
    std::vector<Command> out;
    for (const KeyAction& a : actions)
        if (a.kind == Kind::Run)
            out.push_back(a.command);
    return out;
}

struct PressCase
{
    std::vector<VK> held; // pressed first, in this order, and kept down
    VK key;
    std::vector<std::string> presses;
};

TEST(KeyMap, BothSchemesPressTheirCalculatorKeys)
{
    const PressCase cases[] = {
        // main keyboard
        {{}, VK::KeyC, {"С"}},
        {{}, VK::Escape, {"С"}},
        {{}, VK::Delete, {"СК"}},
        {{VK::Control}, VK::Back, {"СК"}},
        {{}, VK::KeyS, {"SQRT"}},
        {{VK::Shift}, VK::Key5, {"%"}},
        {{VK::Control}, VK::KeyP, {"СП"}},
        {{}, VK::KeyP, {"ПХ"}},
        {{VK::Control}, VK::OemMinus, {"П-"}},
        {{VK::Control}, VK::OemPlus, {"П+"}},
        {{}, VK::Key7, {"7"}},
        {{}, VK::Key0, {"0"}},
        {{}, VK::Oem2, {"/"}},
        {{VK::Shift}, VK::Key8, {"*"}},
        {{}, VK::OemMinus, {"-"}},
        {{VK::Shift}, VK::OemPlus, {"+"}},
        {{}, VK::OemPeriod, {"."}},
        {{}, VK::OemComma, {"."}},
        {{VK::Shift}, VK::OemMinus, {"/-/"}},
        {{}, VK::OemPlus, {"="}},
        {{}, VK::Return, {"="}},
        {{VK::Shift}, VK::Key7, {}}, // Shift + digit is no digit
        // one-hand numeric keypad
        {{VK::Right}, VK::NumLock, {"С"}},
        {{VK::Right}, VK::Multiply, {"SQRT"}},
        {{VK::Right}, VK::Divide, {"%"}},
        {{VK::Left}, VK::Return, {"СП"}},
        {{VK::Right}, VK::Return, {"ПХ"}},
        {{VK::Right}, VK::Subtract, {"П-"}},
        {{VK::Control}, VK::Subtract, {"П-"}},
        {{VK::Right}, VK::Add, {"П+"}},
        {{VK::Control}, VK::Add, {"П+"}},
        {{}, VK::Numpad9, {"9"}},
        {{}, VK::Divide, {"/"}},
        {{}, VK::Multiply, {"*"}},
        {{}, VK::Subtract, {"-"}},
        {{}, VK::Add, {"+"}},
        {{}, VK::Decimal, {"."}},
        {{VK::Right}, VK::Decimal, {"/-/"}},
        {{}, VK::Separator, {"="}},
        // "<-" after "->" docks the window and counts as let go: Enter is "->" + Enter
        {{VK::Right, VK::Left}, VK::Return, {"ПХ"}},
        {{}, VK::NumLock, {}},
        {{VK::Control}, VK::KeyC, {}}, // the copy, not "С"
    };
    for (const PressCase& c : cases) {
        KeyMap map;
        for (VK h : c.held)
            map.keyDown(h, {});
        EXPECT_EQ(pressed(map.keyDown(c.key, {})), c.presses) << "key " << int(c.key);
    }
}

TEST(KeyMap, AHeldKeyPressesOnceAndItsReleaseKeyLetsItGo)
{
    KeyMap map;
    EXPECT_EQ(pressed(map.keyDown(VK::Key5, {})), std::vector<std::string>{"5"});
    for (int repeat = 0; repeat < 30; ++repeat)
        EXPECT_TRUE(map.keyDown(VK::Key5, {}).empty());
    EXPECT_TRUE(map.keyHeld(Key::Digit5));
    EXPECT_EQ(pressed(map.keyUp(VK::Key5, {}), Kind::ReleaseKey), std::vector<std::string>{"5"});
    EXPECT_FALSE(map.keyHeld(Key::Digit5));
    EXPECT_TRUE(map.keyUp(VK::Key5, {}).empty()); // nothing held any more

    // Shift+5 presses "%"; the 5 comes up after the Shift and still releases it.
    map.keyDown(VK::Shift, {});
    EXPECT_EQ(pressed(map.keyDown(VK::Key5, {})), std::vector<std::string>{"%"});
    map.keyUp(VK::Shift, {});
    EXPECT_EQ(pressed(map.keyUp(VK::Key5, {}), Kind::ReleaseKey), std::vector<std::string>{"%"});

    // One key-up lets go of every calculator key it releases.
    map.keyDown(VK::OemPlus, {});
    map.keyDown(VK::Control, {});
    map.keyDown(VK::OemPlus, {}); // "=" is held: only "П+" is new
    EXPECT_EQ(pressed(map.keyUp(VK::OemPlus, {}), Kind::ReleaseKey), (std::vector<std::string>{"П+", "="}));
}

TEST(KeyMap, TripleZeroComesBeforeTheZeroWithCtrlOrRightArrow)
{
    for (VK modifier : {VK::Control, VK::Right}) {
        KeyMap map;
        map.keyDown(modifier, {});
        const KeyActions a = map.keyDown(modifier == VK::Control ? VK::Key0 : VK::Numpad0, {});
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0], KeyAction::run(Command::TripleZero));
        EXPECT_EQ(a[1], KeyAction::press(Key::Digit0));
    }
    KeyMap plain;
    EXPECT_EQ(plain.keyDown(VK::Key0, {}), KeyActions{KeyAction::press(Key::Digit0)});
}

TEST(KeyMap, CommandsOfTheKeys)
{
    struct CommandCase
    {
        std::vector<VK> held;
        VK key;
        std::vector<Command> expected;
    };
    const CommandCase cases[] = {
        {{}, VK::F8, {Command::ToggleNoKeyboard}},
        {{}, VK::F9, {Command::ToggleOnlyDisplay}},
        {{}, VK::F1, {Command::Help}},
        {{}, VK::F3, {Command::StayOnTop}},
        {{}, VK::F12, {Command::MinimizeRestore}},
        {{}, VK::F7, {Command::Settings}},
        {{}, VK::KeyO, {Command::Round}},
        {{}, VK::Back, {Command::DeleteLastChar}},
        {{}, VK::Up, {Command::LogLineUp}},
        {{}, VK::Down, {Command::LogLineDown}},
        {{VK::Control}, VK::Up, {Command::SizeUp}},
        {{VK::Control}, VK::Down, {Command::SizeDown}},
        {{VK::Right}, VK::Up, {Command::LogLineUp, Command::SizeUp}},
        {{VK::Control}, VK::KeyC, {Command::Copy}},
        {{VK::Control}, VK::KeyV, {Command::Paste}},
        {{}, VK::KeyF, {Command::FKey}},
        {{VK::Right}, VK::Next, {Command::FKey}},
        {{}, VK::KeyG, {Command::AngleUnit}},
        {{}, VK::KeyR, {Command::AngleUnit}},
        {{VK::Right}, VK::Prior, {Command::AngleUnit}},
        {{}, VK::Scroll, {Command::LogScrollLock}},
        {{}, VK::Home, {Command::LogHome}},
        {{}, VK::End, {Command::LogEnd}},
        {{}, VK::Prior, {Command::LogPageUp}},
        {{}, VK::Next, {Command::LogPageDown}},
        {{VK::Control}, VK::Home, {}},
        {{VK::Control}, VK::Right, {Command::DockRight}},
        {{VK::Control}, VK::Left, {Command::DockLeft}},
        {{VK::Right}, VK::Left, {Command::DockLeft}},
    };
    for (const CommandCase& c : cases) {
        KeyMap map;
        for (VK h : c.held)
            map.keyDown(h, {});
        EXPECT_EQ(commands(map.keyDown(c.key, {})), c.expected) << "key " << int(c.key);
    }
}

TEST(KeyMap, MenuShortcutsOnlyWhileTheCalculatorHasTheFocus)
{
    WindowContext elsewhere;
    elsewhere.calculatorFocused = false;
    KeyMap map;
    EXPECT_TRUE(commands(map.keyDown(VK::F3, elsewhere)).empty());
    EXPECT_TRUE(commands(map.keyDown(VK::F4, {})).empty());
    WindowContext alt;
    alt.altHeld = true;
    EXPECT_EQ(commands(map.keyDown(VK::F4, alt)), std::vector<Command>{Command::Exit});
    // Copy, paste and F1 work in every window.
    map.keyDown(VK::Control, elsewhere);
    EXPECT_EQ(commands(map.keyDown(VK::KeyC, elsewhere)), std::vector<Command>{Command::Copy});
    EXPECT_EQ(commands(map.keyDown(VK::F1, elsewhere)), std::vector<Command>{Command::Help});
}

TEST(KeyMap, EscapeClosesTheOtherWindowsFirst)
{
    WindowContext settings;
    settings.settingsShown = true;
    KeyMap map;
    EXPECT_EQ(map.keyDown(VK::Escape, settings), KeyActions{KeyAction::run(Command::CloseSettings)});
    EXPECT_EQ(map.keyUp(VK::Escape, settings), KeyActions{KeyAction::run(Command::CloseSettings)});

    WindowContext help;
    help.helpShown = true;
    help.helpFocused = true;
    EXPECT_EQ(map.keyDown(VK::Escape, help), KeyActions{KeyAction::run(Command::CloseHelp)});
    help.helpFocused = false; // shown, not focused: Escape clears the calculator
    EXPECT_EQ(pressed(map.keyDown(VK::Escape, help)), std::vector<std::string>{"С"});
    EXPECT_EQ(pressed(map.keyUp(VK::Escape, help), Kind::ReleaseKey), std::vector<std::string>{"С"});

    WindowContext about;
    about.aboutShown = true;
    EXPECT_EQ(map.keyDown(VK::Escape, about), KeyActions{KeyAction::run(Command::CloseAbout)});

    // A window or pop-up opened from the settings window owns Escape, its key-up included: the
    // key-up comes after the chooser has closed and must not close the settings window then.
    WindowContext chooser = settings;
    chooser.settingsChildOpen = true;
    EXPECT_TRUE(map.keyDown(VK::Escape, chooser).empty());
    EXPECT_TRUE(map.keyUp(VK::Escape, settings).empty());
    // The next Escape closes the settings window again.
    EXPECT_EQ(map.keyDown(VK::Escape, settings), KeyActions{KeyAction::run(Command::CloseSettings)});
    EXPECT_EQ(map.keyUp(VK::Escape, settings), KeyActions{KeyAction::run(Command::CloseSettings)});
    // A pop-up took the key-down for itself: its key-up closes nothing either.
    map.keyDownTakenElsewhere(VK::Escape);
    EXPECT_TRUE(map.keyUp(VK::Escape, settings).empty());
    map.keyDownTakenElsewhere(VK::Escape);
    EXPECT_TRUE(map.keyUp(VK::Escape, about).empty());
    EXPECT_EQ(map.keyDown(VK::Escape, about), KeyActions{KeyAction::run(Command::CloseAbout)});

    // F1 with the help window shown is no request.
    EXPECT_TRUE(map.keyDown(VK::F1, help).empty());
    // The help window has the focus: the log keys leave the log alone.
    help.helpFocused = true;
    for (VK k : {VK::Up, VK::Down, VK::Home, VK::End, VK::Prior, VK::Next})
        EXPECT_TRUE(commands(map.keyDown(k, help)).empty()) << int(k);
}

TEST(KeyMap, NumLockAsTheClearKeyAsksForNumLockBack)
{
    KeyMap map;
    map.keyDown(VK::Right, {});
    EXPECT_EQ(pressed(map.keyDown(VK::NumLock, {})), std::vector<std::string>{"С"});
    EXPECT_TRUE(map.numLockAsKey());
    map.keyUp(VK::Right, {});
    const KeyActions up = map.keyUp(VK::NumLock, {});
    EXPECT_EQ(up, (KeyActions{KeyAction::run(Command::RelightNumLock), KeyAction::release(Key::Clear)}));
    EXPECT_FALSE(map.numLockAsKey());
    // NumLock alone is NumLock.
    EXPECT_TRUE(map.keyDown(VK::NumLock, {}).empty());
    EXPECT_TRUE(map.keyUp(VK::NumLock, {}).empty());
}

TEST(KeyMap, DockingLeftWithTheRightArrowNeedsTheLeftArrowAgain)
{
    KeyMap map;
    map.keyDown(VK::Right, {});
    EXPECT_EQ(commands(map.keyDown(VK::Left, {})), std::vector<Command>{Command::DockLeft});
    EXPECT_FALSE(map.held().left);
    // A repeat of the right arrow docks nothing more; the left arrow pressed again does.
    EXPECT_TRUE(commands(map.keyDown(VK::Right, {})).empty());
    EXPECT_EQ(commands(map.keyDown(VK::Left, {})), std::vector<Command>{Command::DockLeft});
    // Ctrl + "<-" keeps the left arrow held: every key-down docks again.
    KeyMap ctrl;
    ctrl.keyDown(VK::Control, {});
    ctrl.keyDown(VK::Left, {});
    EXPECT_EQ(commands(ctrl.keyDown(VK::KeyZ, {})), std::vector<Command>{Command::DockLeft});
}

TEST(KeyMap, ActivationClearsTheHeldKeys)
{
    KeyMap map;
    for (VK k : {VK::Control, VK::Shift, VK::Right, VK::Left})
        map.keyDown(k, {});
    map.clearHeldKeys();
    EXPECT_FALSE(map.held().ctrl || map.held().shift || map.held().right || map.held().left);
    EXPECT_EQ(pressed(map.keyDown(VK::KeyC, {})), std::vector<std::string>{"С"});
}

TEST(KeyMap, WheelScrollsTheLogOrChangesTheSize)
{
    struct WheelCase
    {
        bool ctrl;
        WheelContext where;
        int delta;
        std::vector<Command> expected;
    };
    const WheelCase cases[] = {
        {false, {true, true, true}, -120, {Command::LogLineDown}},
        {false, {true, false, true}, 120, {Command::LogLineUp}},  // shown log, no Ctrl: the log
        {true, {true, true, true}, -120, {Command::LogLineDown}}, // over the log even with Ctrl
        {true, {true, false, true}, -120, {Command::SizeDown}},
        {true, {true, false, true}, 120, {Command::SizeUp}},
        {false, {true, false, false}, 120, {Command::SizeUp}}, // "ReSize" 0: no Ctrl needed
        {false, {false, false, true}, 120, {}},                // no log, no Ctrl: nothing
        {true, {false, false, true}, -120, {Command::SizeDown}},
    };
    for (const WheelCase& c : cases) {
        KeyMap map;
        if (c.ctrl)
            map.keyDown(VK::Control, {});
        EXPECT_EQ(commands(map.wheel(c.delta, c.where)), c.expected)
            << c.ctrl << c.where.logShown << c.where.pointerOverLog << c.where.reSize << c.delta;
    }
}

} // namespace
} // namespace calc::input
