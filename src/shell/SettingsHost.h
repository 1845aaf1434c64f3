#pragma once

#include "shell/Settings.h"

#include <string>

namespace calc {

// What the settings store tells the rest of the program, and nothing more: that a value really
// changed, and that the settings file could not be read as it is or could not be written. The
// store never asks anyone how to react; the program decides in settingChanged().
class SettingsHost
{
public:
    virtual ~SettingsHost() = default;

    // Called once after every actual change of a value, whoever made it (the file, the menu, the
    // keyboard, the dialog, a preset, the program recording a value that lives elsewhere).
    virtual void settingChanged(Setting id) = 0;
    // A problem with the settings file, in words for the user. Tests and the batch mode record it
    // instead of blocking.
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace calc
