#include "platform/x11/X11Platform.h"

#include "platform/xdg/XdgAutostart.h"

#include <QFile>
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

std::string X11Platform::programPath() const
{
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::string X11Platform::autostartCommand(const std::string& name) const
{
    return xdg::readAutostartProgram(xdg::autostartEntryPath(name));
}

void X11Platform::writeAutostart(const std::string& name, const std::string& programPath)
{
    xdg::writeAutostartEntry(name, programPath);
}

void X11Platform::removeAutostart(const std::string& name)
{
    xdg::removeAutostartEntry(name);
}

std::unique_ptr<Platform> createPlatform()
{
    return std::make_unique<X11Platform>();
}

} // namespace calc::platform
