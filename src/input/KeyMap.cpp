/*
 * Turns key-downs, key-ups and wheel turns into ordered lists of actions, without touching a
 * window itself. A key-down first goes through the shortcuts and the Escape handling, then updates
 * the held modifiers, and after that is matched against the commands and the table of
 * calculator-key rules. What it leaves behind (held modifiers, calculator keys still down, an
 * Escape or NumLock stroke in progress) decides what later events mean, so events must arrive in
 * the order they happened. The key-up undoes that state and releases what was pressed.
 */
#include "input/KeyMap.h"

#include <algorithm>

namespace calc::input {

namespace {

using VK = VirtualKey;

bool isEnter(VK k)
{
    return k == VK::Return || k == VK::Separator;
}

// One calculator key: when a key-down presses it (given the held keys and the windows), and the
// keys whose key-up lets it go.
struct FaceKeyRule
{
    // A plain function pointer suffices for the test because the rules capture nothing: all state
    // comes in through the arguments.
    Key key;
    bool (*presses)(VK k, const HeldKeys& h, const WindowContext& w);
    // Slots past releasedByCount are zero-filled and must not be compared, so the count has to
    // match the keys listed.
    std::array<VK, 3> releasedBy;
    int releasedByCount;
};

template <int Digit> bool digitPressed(VK k, const HeldKeys& h, const WindowContext&)
{
    // Shift blocks the digit row but not the numeric pad, which leaves Shift+5 to Percent and
    // Shift+8 to Times. Ctrl is not looked at, so Ctrl+7 still presses 7.
    return (k == platform::digitRowKey(Digit) && !h.shift) || k == platform::numpadKey(Digit);
}

template <int Digit> FaceKeyRule digitRule()
{
    return {digitKey(Digit), &digitPressed<Digit>, {platform::digitRowKey(Digit), platform::numpadKey(Digit)}, 2};
}

// In the order the rules are tried: the rows of the face, left to right.
const std::array<FaceKeyRule, kKeyCount> kRules{{
    {Key::Clear,
     [](VK k, const HeldKeys& h, const WindowContext& w) {
         // C with Ctrl is left out because keyDown turns it into Copy.
         return (k == VK::KeyC && !h.ctrl) || (k == VK::NumLock && h.right && !h.ctrl) ||
                (k == VK::Escape && !h.ctrl && !w.settingsShown && !w.helpFocused);
     },
     {VK::KeyC, VK::NumLock, VK::Escape},
     3},
    {Key::ClearEntry,
     [](VK k, const HeldKeys& h, const WindowContext&) { return k == VK::Delete || (k == VK::Back && h.ctrl); },
     {VK::Delete, VK::Back},
     2},
    {Key::Sqrt,
     [](VK k, const HeldKeys& h, const WindowContext&) { return k == VK::KeyS || (k == VK::Multiply && h.right); },
     {VK::KeyS, VK::Multiply},
     2},
    {Key::Percent,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return (k == VK::Key5 && h.shift) || (k == VK::Divide && h.right);
     },
     {VK::Key5, VK::Divide},
     2},
    {Key::MemoryClear,
     [](VK k, const HeldKeys& h, const WindowContext&) { return (k == VK::KeyP && h.ctrl) || (isEnter(k) && h.left); },
     {VK::KeyP, VK::Separator, VK::Return},
     3},
    digitRule<7>(),
    digitRule<8>(),
    digitRule<9>(),
    {Key::Divide,
     [](VK k, const HeldKeys& h, const WindowContext&) { return k == VK::Oem2 || (k == VK::Divide && !h.right); },
     {VK::Oem2, VK::Divide},
     2},
    {Key::MemoryRecall,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         // P and Enter are shared with MemoryClear: Ctrl or "<-" selects that key, "->" with Enter
         // or P without Ctrl selects this one.
         return (k == VK::KeyP && !h.ctrl) || (isEnter(k) && h.right);
     },
     {VK::KeyP, VK::Separator, VK::Return},
     3},
    digitRule<4>(),
    digitRule<5>(),
    digitRule<6>(),
    {Key::Times,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return (k == VK::Key8 && h.shift) || (k == VK::Multiply && !h.right);
     },
     {VK::Key8, VK::Multiply},
     2},
    {Key::MemoryMinus,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         // The OemMinus key is split by modifier over three rules: alone Minus, with Shift Sign,
         // with Ctrl MemoryMinus. With both Ctrl and Shift it presses nothing. A change to one of
         // these conditions must keep the others from overlapping.
         return (k == VK::OemMinus && h.ctrl && !h.shift) || (k == VK::Subtract && h.ctrl && !h.right) ||
                (k == VK::Subtract && h.right);
     },
     {VK::OemMinus, VK::Subtract},
     2},
    digitRule<1>(),
    digitRule<2>(),
    digitRule<3>(),
    {Key::Minus,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return (k == VK::OemMinus && !h.shift && !h.ctrl) || (k == VK::Subtract && !h.right && !h.ctrl);
     },
     {VK::OemMinus, VK::Subtract},
     2},
    {Key::MemoryPlus,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         // Unlike OemMinus, OemPlus with Ctrl ignores Shift here; Plus and Equals both require
         // Ctrl to be up, so the three rules stay apart.
         return (k == VK::OemPlus && h.ctrl) || (k == VK::Add && h.ctrl && !h.right) || (k == VK::Add && h.right);
     },
     {VK::OemPlus, VK::Add},
     2},
    digitRule<0>(),
    {Key::Point,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return k == VK::OemPeriod || k == VK::OemComma || (k == VK::Decimal && !h.right);
     },
     {VK::OemPeriod, VK::OemComma, VK::Decimal},
     3},
    {Key::Sign,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return (k == VK::OemMinus && h.shift && !h.ctrl) || (k == VK::Decimal && h.right);
     },
     {VK::OemMinus, VK::Decimal},
     2},
    {Key::Plus,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return (k == VK::OemPlus && h.shift && !h.ctrl) || (k == VK::Add && !h.right && !h.ctrl);
     },
     {VK::OemPlus, VK::Add},
     2},
    {Key::Equals,
     [](VK k, const HeldKeys& h, const WindowContext&) {
         return (k == VK::OemPlus && !h.shift && !h.ctrl) || (isEnter(k) && !h.right && !h.left);
     },
     {VK::OemPlus, VK::Separator, VK::Return},
     3},
}};

// Modifiers are deliberately not consulted, since they may be let go first. Shift+8 down, Shift
// up, 8 up still releases Times, because Key8 is in its list.
bool releases(const FaceKeyRule& rule, VK k, const WindowContext& w)
{
    const auto end = rule.releasedBy.begin() + rule.releasedByCount;
    // The search stops at the counted end, so "not found" is that same end and not the end of the
    // array.
    if (std::find(rule.releasedBy.begin(), end, k) == end)
        return false;
    // Escape lets "С" go only while it closes no settings window.
    return k != VK::Escape || !w.settingsShown;
}

// The window and log commands of a key-down that the menu also offers: they act only while the
// calculator window has the focus.
std::optional<Command> menuShortcut(VK k, const WindowContext& w)
{
    if (!w.calculatorFocused)
        return std::nullopt;
    switch (k) {
    case VK::F3:
        return Command::StayOnTop;
    case VK::F12:
        return Command::MinimizeRestore;
    case VK::F7:
        return Command::Settings;
    case VK::F4:
        // F4 without Alt gives no command.
        return w.altHeld ? std::optional(Command::Exit) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

// At most one window is chosen per call: settings come before help and about whatever has the
// focus, while a help window without the focus is passed over and about may be chosen instead.
std::optional<Command> escapeCloses(const WindowContext& w)
{
    if (w.settingsShown)
        return Command::CloseSettings;
    if (w.helpShown && w.helpFocused)
        return Command::CloseHelp;
    if (w.aboutShown)
        return Command::CloseAbout;
    return std::nullopt;
}

void KeyMap::updateHeld(VK key, bool down)
{
    switch (key) {
    case VK::Control:
        m_held.ctrl = down;
        break;
    case VK::Shift:
        m_held.shift = down;
        break;
    case VK::Right:
        m_held.right = down;
        break;
    case VK::Left:
        m_held.left = down;
        break;
    default:
        break;
    }
}

KeyActions KeyMap::keyDown(VK k, const WindowContext& w)
{
    KeyActions out;
    // There is no return here: the rest of the method still runs. With Ctrl and "->" held, F3
    // gives StayOnTop followed by DockRight.
    if (const auto command = menuShortcut(k, w))
        out.push_back(KeyAction::run(*command));

    // The display options and the help window: nothing else happens on these keys.
    if (k == VK::F8) {
        out.push_back(KeyAction::run(Command::ToggleNoKeyboard));
        return out;
    }
    if (k == VK::F9) {
        out.push_back(KeyAction::run(Command::ToggleOnlyDisplay));
        return out;
    }
    if (k == VK::F1 && !w.helpShown) {
        out.push_back(KeyAction::run(Command::Help));
        return out;
    }
    if (k == VK::Escape) {
        // Assigned on each Escape key-down that gets here, so a mark left over from an earlier
        // stroke cannot swallow this one's key-up.
        m_escapeTaken = w.settingsShown && w.settingsChildOpen;
        if (m_escapeTaken)
            return out;
        // Returning here keeps an Escape that closes a window from also pressing Clear further
        // down.
        if (const auto close = escapeCloses(w)) {
            out.push_back(KeyAction::run(*close));
            return out;
        }
    }

    // Must come before the tests below, so that the modifier going down counts at once: with Ctrl
    // held, the key-down of "->" itself docks. The reference h follows later changes to m_held
    // too.
    updateHeld(k, true);
    const HeldKeys& h = m_held;

    if (k == VK::KeyO)
        out.push_back(KeyAction::run(Command::Round));
    // Remembered now because "->" may already be up when NumLock is let go.
    if (k == VK::NumLock && h.right)
        m_numLockAsKey = true;
    if (k == VK::Back && !h.ctrl)
        out.push_back(KeyAction::run(Command::DeleteLastChar));

    // Arrows: the log by a line; with Ctrl or "->" the size (with "->" both).
    if (k == VK::Up || k == VK::Down) {
        const bool up = k == VK::Up;
        if (!h.ctrl && !w.helpFocused)
            out.push_back(KeyAction::run(up ? Command::LogLineUp : Command::LogLineDown));
        if (h.ctrl || h.right)
            out.push_back(KeyAction::run(up ? Command::SizeUp : Command::SizeDown));
    }

    if (k == VK::KeyC && h.ctrl)
        out.push_back(KeyAction::run(Command::Copy));
    if (k == VK::KeyV && h.ctrl)
        out.push_back(KeyAction::run(Command::Paste));

    // Next with "->" is the F key and Prior with "->" the angle switch; the log paging below
    // requires "->" to be up, so one key-down never does both.
    if (k == VK::KeyF || (k == VK::Next && h.right))
        out.push_back(KeyAction::run(Command::FKey));
    if (k == VK::KeyG || k == VK::KeyR || (k == VK::Prior && h.right))
        out.push_back(KeyAction::run(Command::AngleUnit));

    pressCalculatorKeys(k, w, out);

    if (k == VK::Scroll)
        out.push_back(KeyAction::run(Command::LogScrollLock));

    if (!h.ctrl && !h.right && !h.left && !w.helpFocused) {
        switch (k) {
        case VK::Home:
            out.push_back(KeyAction::run(Command::LogHome));
            break;
        case VK::End:
            out.push_back(KeyAction::run(Command::LogEnd));
            break;
        case VK::Prior:
            out.push_back(KeyAction::run(Command::LogPageUp));
            break;
        case VK::Next:
            out.push_back(KeyAction::run(Command::LogPageDown));
            break;
        default:
            break;
        }
    }

    // Docking, on any key-down while the combination is held.
    if (h.ctrl && h.right)
        out.push_back(KeyAction::run(Command::DockRight));
    // With Ctrl alone the flag stays set, so further key-downs dock again. With "->" it is
    // cleared: "->" held, Left down gives DockLeft, and a following 7 does not dock. As a result
    // "<-" and "->" are never both held once a key-down has passed this point.
    if (m_held.left && (h.ctrl || h.right)) {
        // With "->" the left arrow must go down again before the next docking.
        if (h.right)
            m_held.left = false;
        out.push_back(KeyAction::run(Command::DockLeft));
    }
    return out;
}

void KeyMap::pressCalculatorKeys(VK k, const WindowContext& w, KeyActions& out)
{
    // The loop does not stop at a match. If OemPlus is held as Equals and Shift then goes down, a
    // repeat of OemPlus presses Plus as well, and both stay marked held.
    for (const FaceKeyRule& rule : kRules) {
        // The flag belongs to the calculator key, not the computer key: numeric pad 7 adds no
        // second press while the row's 7 holds Digit7.
        bool& held = m_keyHeld[static_cast<std::size_t>(rule.key)];
        if (held || !rule.presses(k, m_held, w))
            continue;
        // Ctrl+0 and "->"+0 put "00" before the press adds the third zero.
        if (rule.key == Key::Digit0 && (m_held.ctrl || m_held.right))
            out.push_back(KeyAction::run(Command::TripleZero));
        out.push_back(KeyAction::press(rule.key));
        held = true;
    }
}

void KeyMap::keyDownTakenElsewhere(VK k)
{
    // Other keys need no mark, since their key-up acts only on state an earlier key-down recorded;
    // an Escape key-up can close a window by itself.
    if (k == VK::Escape)
        m_escapeTaken = true;
}

KeyActions KeyMap::keyUp(VK k, const WindowContext& w)
{
    KeyActions out;
    if (k == VK::Escape && m_escapeTaken) {
        m_escapeTaken = false;
        return out;
    }
    if (k == VK::Escape) {
        if (const auto close = escapeCloses(w)) {
            out.push_back(KeyAction::run(*close));
            return out;
        }
    }
    updateHeld(k, false);
    if (k == VK::NumLock) {
        // The mark decides, not the present state of "->", and it is cleared below so that each
        // such stroke relights once.
        if (m_numLockAsKey)
            out.push_back(KeyAction::run(Command::RelightNumLock));
        m_numLockAsKey = false;
    }
    releaseCalculatorKeys(k, w, out);
    return out;
}

void KeyMap::releaseCalculatorKeys(VK k, const WindowContext& w, KeyActions& out)
{
    // Goes through all the rules, because one computer key can hold several calculator keys, such
    // as Equals and Plus on OemPlus.
    for (const FaceKeyRule& rule : kRules) {
        bool& held = m_keyHeld[static_cast<std::size_t>(rule.key)];
        if (held && releases(rule, k, w)) {
            out.push_back(KeyAction::release(rule.key));
            held = false;
        }
    }
}

KeyActions KeyMap::wheel(int delta, const WheelContext& where) const
{
    const bool towardsUser = delta < 0;
    // Over the log the wheel scrolls it even with Ctrl. Elsewhere, with reSize on and the log
    // shown, a delta of -120 gives LogLineDown without Ctrl and SizeDown with it. With reSize off
    // it gives SizeDown either way.
    if (where.logShown && (where.pointerOverLog || (!m_held.ctrl && where.reSize)))
        return {KeyAction::run(towardsUser ? Command::LogLineDown : Command::LogLineUp)};
    if (m_held.ctrl || !where.reSize)
        return {KeyAction::run(towardsUser ? Command::SizeDown : Command::SizeUp)};
    // Reached only with reSize on, Ctrl up and the log hidden.
    return {};
}

} // namespace calc::input
