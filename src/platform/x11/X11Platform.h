#pragma once

#include "platform/Platform.h"
#include "platform/x11/XdgOpen.h"

namespace calc::platform {

// The X11 back end: the keyboard extension (XKB) for the NumLock indicator, XTest for synthesized
// keys, on Qt's own connection to the X server (without one, offscreen, the keyboard calls do nothing
// and NumLock reads as on); the freedesktop opener for files and links.
class X11Platform : public Platform
{
public:
    bool numLockOn() const override;
    void pressNumLock() override;
    std::optional<VirtualKey> virtualKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const override;
    void useDetectableAutoRepeat() override;
    std::optional<ForeignClipboard> readForeignClipboard(std::size_t maxBytes, int timeoutMs) override;

    // --- Opening files
    void openFile(const std::string& path, std::function<void(OpenResult)> done) override
    {
        m_opener.openFile(path, std::move(done));
    }
    void openLink(const std::string& link) override { m_opener.openLink(link); }

private:
    XdgOpen m_opener;
};

} // namespace calc::platform
