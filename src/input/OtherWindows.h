#pragma once

namespace calc::input {

// The program's windows beside the calculator (settings, help, about), as the keyboard sees them:
// Escape closes them, F1 is no help request while the help window is shown, and the log keys leave
// the log alone while the help window has the focus. The windows plug in here; until one exists it
// reads as hidden.
class OtherWindows
{
public:
    virtual ~OtherWindows() = default;

    virtual bool settingsShown() const { return false; }
    virtual bool helpShown() const { return false; }
    // The help window or its text has the keyboard focus.
    virtual bool helpFocused() const { return false; }
    virtual bool aboutShown() const { return false; }
    // A window or pop-up opened from the shown settings window is open.
    virtual bool settingsChildOpen() const { return false; }

    virtual void closeSettings() {}
    virtual void closeHelp() {}
    virtual void closeAbout() {}
};

} // namespace calc::input
