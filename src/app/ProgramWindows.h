#pragma once

#include "input/OtherWindows.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpWindow.h"

namespace calc {

// The program's windows beside the calculator, as the keyboard asks about them.
class ProgramWindows : public input::OtherWindows
{
public:
    ProgramWindows(HelpWindow& help, AboutBox& about) : m_help(help), m_about(about) {}

    bool helpShown() const override { return m_help.isShown(); }
    bool helpFocused() const override { return m_help.isShown() && m_help.isActiveWindow(); }
    bool aboutShown() const override { return m_about.isVisible(); }
    void closeHelp() override { m_help.hide(); }
    void closeAbout() override { m_about.close(); }

private:
    HelpWindow& m_help;
    AboutBox& m_about;
};

} // namespace calc
