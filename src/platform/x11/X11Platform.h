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
    std::optional<VirtualKey> virtualKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const override;
    void useDetectableAutoRepeat() override;
    std::optional<ForeignClipboard> readForeignClipboard(std::size_t maxBytes, int timeoutMs) override;
};

} // namespace calc::platform
