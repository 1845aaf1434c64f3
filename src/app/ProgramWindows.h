#pragma once

#include "input/OtherWindows.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/SettingsDialog.h"

#include <QApplication>

#include <functional>

namespace calc {

// The program's windows beside the calculator, as the keyboard asks about them.
class ProgramWindows : public input::OtherWindows
{
public:
    // settings: the settings window when it has been made (it is made at its first opening).
    ProgramWindows(HelpWindow& help, AboutBox& about, std::function<SettingsDialog*()> settings)
        : m_help(help), m_about(about), m_settings(std::move(settings))
    {}

    bool settingsShown() const override
    {
        const SettingsDialog* d = m_settings();
        return d && d->isVisible();
    }
    // The settings window is modal: a pop-up or another modal window over it was opened from it.
    bool settingsChildOpen() const override
    {
        const SettingsDialog* d = m_settings();
        if (!d || !d->isVisible())
            return false;
        const QWidget* modal = QApplication::activeModalWidget();
        return QApplication::activePopupWidget() || (modal && modal != d);
    }
    void closeSettings() override
    {
        if (SettingsDialog* d = m_settings())
            d->close();
    }

    bool helpShown() const override { return m_help.isShown(); }
    bool helpFocused() const override { return m_help.isShown() && m_help.isActiveWindow(); }
    bool aboutShown() const override { return m_about.isVisible(); }
    void closeHelp() override { m_help.hide(); }
    void closeAbout() override { m_about.close(); }

private:
    HelpWindow& m_help;
    AboutBox& m_about;
    std::function<SettingsDialog*()> m_settings;
};

} // namespace calc
