#include "platform/x11/X11Platform.h"

#include "platform/x11/X11KeyCodes.h"

#include <QGuiApplication>

#include <chrono>

#include <poll.h>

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

namespace {

// A connection of its own, so that waiting for the clipboard's owner never blocks Qt's, with an
// unmapped window to receive the text on.
class ClipboardConnection
{
public:
    ClipboardConnection() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    }
    ~ClipboardConnection()
    {
        if (!m_display)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    ClipboardConnection(const ClipboardConnection&) = delete;
    ClipboardConnection& operator=(const ClipboardConnection&) = delete;

    Display* display() const { return m_display; }
    Window window() const { return m_window; }

    // The SelectionNotify for our window, or nothing when the deadline passes first.
    std::optional<XSelectionEvent> waitForAnswer(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const int fd = ConnectionNumber(m_display);
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionNotify && event.xselection.requestor == m_window)
                    return event.xselection;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()));
        }
    }

private:
    Display* m_display;
    Window m_window = 0;
};

} // namespace

std::optional<ForeignClipboard> X11Platform::readForeignClipboard(std::size_t maxBytes, int timeoutMs)
{
    if (!qtDisplay())
        return std::nullopt;
    ClipboardConnection request;
    Display* d = request.display();
    if (!d)
        return std::nullopt;
    using Result = ForeignClipboard::Result;
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    const Atom property = XInternAtom(d, "CALC_TR48_CLIPBOARD", False);
    if (XGetSelectionOwner(d, clipboard) == 0)
        return ForeignClipboard{Result::NoText, {}};
    XConvertSelection(d, clipboard, utf8, property, request.window(), CurrentTime);
    XFlush(d);
    const auto answer = request.waitForAnswer(timeoutMs);
    if (!answer)
        return ForeignClipboard{Result::NoAnswer, {}};
    if (answer->property == 0)
        return ForeignClipboard{Result::NoText, {}};

    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    // One byte more than allowed, so that a text of exactly maxBytes is told from a longer one.
    const long words = static_cast<long>(maxBytes / 4 + 1);
    if (XGetWindowProperty(d, request.window(), property, 0, words, True, AnyPropertyType, &type, &format, &items,
                           &bytesAfter, &data) != Success)
        return ForeignClipboard{Result::NoText, {}};
    ForeignClipboard read;
    const std::size_t bytes = items * static_cast<std::size_t>(format) / 8;
    if (type == incr || bytesAfter > 0 || bytes > maxBytes)
        read.result = Result::Refused; // sent in pieces or longer than wanted: never a number
    else if (format == 8 && data)
        read = ForeignClipboard{Result::Text, std::string(reinterpret_cast<const char*>(data), bytes)};
    if (data)
        XFree(data);
    return read;
}

std::unique_ptr<Platform> createPlatform()
{
    return std::make_unique<X11Platform>();
}

} // namespace calc::platform
