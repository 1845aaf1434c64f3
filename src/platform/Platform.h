#pragma once

#include <functional>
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

    // --- Opening files
    // How an attempt to open a file ended.
    enum class OpenResult
    {
        Opened,
        FileNotFound,
        PathNotFound,
        AccessDenied,
        NoAssociatedProgram,
        Failed,
    };
    // Opens a file with the program the desktop associates with its type, without waiting for that
    // program. `done` is called once on the user-interface thread with the outcome: at once when the
    // file is missing or unreadable, otherwise when the desktop's opener has finished.
    virtual void openFile(const std::string& path, std::function<void(OpenResult)> done) = 0;
    // Opens a link (a folder, a web page, "mailto:" and an address) the same way; failures are not
    // reported.
    virtual void openLink(const std::string& link) = 0;
};

// The back end of this build.
std::unique_ptr<Platform> createPlatform();

} // namespace calc::platform
