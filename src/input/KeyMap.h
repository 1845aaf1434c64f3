#pragma once

#include "engine/EngineState.h"
#include "platform/VirtualKey.h"
#include "shell/Command.h"

#include <array>
#include <vector>

namespace calc::input {

using platform::VirtualKey;

// The four keys whose held state the map follows itself, from the key events it sees (not from
// the keyboard: a key held while the program was inactive is not held here). Right and Left are
// the arrow keys, the one-hand scheme's extra shift keys "->" and "<-".
struct HeldKeys
{
    bool ctrl = false;
    bool shift = false;
    bool right = false;
    bool left = false;
};

// What the other windows of the program look like when a key arrives.
struct WindowContext
{
    bool calculatorFocused = true; // the calculator window has the keyboard focus (menu shortcuts)
    bool altHeld = false;          // for Alt+F4
    bool settingsShown = false;
    bool helpShown = false;
    bool helpFocused = false; // the help window or its text has the keyboard focus
    bool aboutShown = false;
    // A window or pop-up opened from the settings window is open (the file chooser, a list's
    // pop-up): Escape is its own.
    bool settingsChildOpen = false;
};

// One thing a key event makes the program do, in the order the map lists them.
struct KeyAction
{
    enum class Kind
    {
        Run,        // run a command through the router
        PressKey,   // press a calculator key of the face
        ReleaseKey, // and let it go
    };
    Kind kind;
    Command command = Command::Exit; // for Run
    Key key = Key::Digit0;           // for PressKey and ReleaseKey

    static KeyAction run(Command c) { return {Kind::Run, c, Key::Digit0}; }
    static KeyAction press(Key k) { return {Kind::PressKey, Command::Exit, k}; }
    static KeyAction release(Key k) { return {Kind::ReleaseKey, Command::Exit, k}; }
    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};
using KeyActions = std::vector<KeyAction>;

// Where the wheel turned and what the window showed there.
struct WheelContext
{
    bool logShown = false;
    bool pointerOverLog = false; // the pointer lies on the log panel, edges included
    bool reSize = true;          // the option "ReSize": the wheel changes the size only with Ctrl
};

// The keyboard map without a window: the held-key flags, NumLock used as a key, the 25 key-held
// flags, and the rules that turn a key-down, a key-up or a turn of the wheel into actions. A key
// the map has no rule for gives no action. Repeats of a held key come as further key-downs: a
// calculator key is pressed once until its key-up, the F key and the angle switch repeat.
class KeyMap
{
public:
    KeyActions keyDown(VirtualKey key, const WindowContext& windows);
    KeyActions keyUp(VirtualKey key, const WindowContext& windows);
    // delta: negative when the wheel turns towards the user.
    KeyActions wheel(int delta, const WheelContext& where) const;

    // A key-down that an open pop-up took for itself: the map never saw it, and its key-up then
    // does nothing either (an Escape that closed the pop-up closes nothing else).
    void keyDownTakenElsewhere(VirtualKey key);

    // The program became the active application: the four held keys start again as let go.
    void clearHeldKeys() { m_held = {}; }

    const HeldKeys& held() const { return m_held; }
    // NumLock went down with "->" held and is not up yet: a change of NumLock now is no
    // activation request.
    bool numLockAsKey() const { return m_numLockAsKey; }
    bool keyHeld(Key key) const { return m_keyHeld[static_cast<std::size_t>(key)]; }

private:
    void updateHeld(VirtualKey key, bool down);
    void pressCalculatorKeys(VirtualKey key, const WindowContext& windows, KeyActions& out);
    void releaseCalculatorKeys(VirtualKey key, const WindowContext& windows, KeyActions& out);

    HeldKeys m_held;
    bool m_numLockAsKey = false;
    // Escape went down for another window; its key-up is that window's too.
    bool m_escapeTaken = false;
    std::array<bool, kKeyCount> m_keyHeld{};
};

// Escape on its key-down or key-up: the other window it closes, if any.
std::optional<Command> escapeCloses(const WindowContext& windows);

} // namespace calc::input
