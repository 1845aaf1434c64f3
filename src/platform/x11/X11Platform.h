#pragma once

#include "platform/Platform.h"

namespace calc::platform {

// The X11 back end: the keyboard extension (XKB) for the NumLock indicator, XTest for synthesized
// keys. Qt's own connection to the X server is used; without one (offscreen) every call does
// nothing and NumLock reads as on.
class X11Platform : public Platform
{
public:
    bool numLockOn() const override;
    void pressNumLock() override;

    // --- Autostart: the freedesktop autostart entry of the current user (xdg/XdgAutostart).
    std::string programPath() const override;
    std::string autostartCommand(const std::string& name) const override;
    void writeAutostart(const std::string& name, const std::string& programPath) override;
    void removeAutostart(const std::string& name) override;
};

} // namespace calc::platform
