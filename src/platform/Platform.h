#pragma once

#include <memory>
#include <string>

namespace calc::platform {

// What the program needs of the desktop that Qt does not offer. One back end is chosen at build
// time (x11 here; a win32 one fits the same interface); the tests use the recording fake. Plain
// C++ so that the fake works without a display. Handed to its users through their constructors.
class Platform
{
public:
    virtual ~Platform() = default;

    // --- Keyboard
    // Whether the NumLock indicator is lit.
    virtual bool numLockOn() const = 0;
    // One synthesized press and release of NumLock, as if the user had pressed it.
    virtual void pressNumLock() = 0;

    // --- Autostart
    // The entry that starts a program at the user's logon, named by the program (a desktop
    // entry here, the Run key on Windows). Failures are silent: the entry is then simply missing.
    // The running program's full path, as an entry holds it.
    virtual std::string programPath() const = 0;
    // The program path the entry `name` starts; empty when there is no such entry.
    virtual std::string autostartCommand(const std::string& name) const = 0;
    // Writes the entry `name` so that it starts `programPath`.
    virtual void writeAutostart(const std::string& name, const std::string& programPath) = 0;
    virtual void removeAutostart(const std::string& name) = 0;
};

// The back end of this build.
std::unique_ptr<Platform> createPlatform();

} // namespace calc::platform
