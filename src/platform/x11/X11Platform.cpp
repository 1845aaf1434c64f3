#include "platform/x11/X11Platform.h"

#include "platform/x11/X11KeyCodes.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: X11 headers come last, here only.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace calc::platform {

namespace {

Display* qtDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool X11Platform::numLockOn() const
{
    Display* display = qtDisplay();
    if (!display)
        return true;
    // Looked up by the indicator's name: its index differs between keyboard models.
    Atom name = XInternAtom(display, "Num Lock", False);
    int lit = 0;
    if (XkbGetNamedIndicator(display, name, nullptr, &lit, nullptr, nullptr))
        return lit != 0;
    unsigned int state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    return (state & 2u) != 0;
}

void X11Platform::pressNumLock()
{
    Display* display = qtDisplay();
    if (!display)
        return;
    const KeyCode code = XKeysymToKeycode(display, XK_Num_Lock);
    if (code == 0)
        return;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

std::optional<VirtualKey> X11Platform::virtualKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const
{
    return x11::virtualKeyOf(nativeScanCode, nativeVirtualKey);
}

void X11Platform::useDetectableAutoRepeat()
{
    Display* display = qtDisplay();
    if (!display)
        return;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    XFlush(display);
}

std::unique_ptr<Platform> createPlatform()
{
    return std::make_unique<X11Platform>();
}

} // namespace calc::platform
