#include "platform/x11/X11Platform.h"

#include "platform/System.h"
#include "platform/x11/X11KeyCodes.h"
#include "platform/xdg/XdgAutostart.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QWindow>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: X11 headers come last, here only.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace calc::platform {

namespace {

Display* qtDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

QWindow* qtWindow(WindowId id)
{
    if (!qGuiApp)
        return nullptr;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id)
            return w;
    return nullptr;
}

ScreenRect toRect(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// Looked up by the indicator's name: its index differs between keyboard models.
bool readNumLock(Display* display)
{
    Atom name = XInternAtom(display, "Num Lock", False);
    int lit = 0;
    if (XkbGetNamedIndicator(display, name, nullptr, &lit, nullptr, nullptr))
        return lit != 0;
    unsigned int state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    return (state & 2u) != 0;
}

// Whether the window manager manages the window now (it then takes state changes only as
// requests sent to the root window).
bool managed(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const bool found = XGetWindowProperty(display, window, wmState, 0, 2, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       type != 0 && count > 0;
    if (data)
        XFree(data);
    return found;
}

// The name the running window manager gives itself, empty when none tells.
std::string windowManagerName(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window manager = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
        manager = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
    if (data)
        XFree(data);
    if (manager == 0)
        return {};
    data = nullptr;
    std::string name;
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, manager, netWmName, 0, 64, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return name;
}

// The window an input-extension device event is reported to: the wire layout puts it after the
// common header, the device, the time, the detail and the root window.
WindowId windowOfInputEvent(const void* message)
{
    constexpr std::size_t kEventWindowOffset = 24;
    std::uint32_t window = 0;
    std::memcpy(&window, static_cast<const unsigned char*>(message) + kEventWindowOffset, sizeof window);
    return window;
}

} // namespace

// The NumLock watch: a connection of its own that asks the keyboard extension for indicator
// changes only, so that the event loop sleeps until the light really changes.
struct X11Platform::Watch
{
    Display* display = nullptr;
    int xkbEventBase = 0;
    bool lastOn = false;
    std::function<void(bool)> changed;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Watch()
    {
        notifier.reset();
        if (display)
            XCloseDisplay(display);
    }

    void drain()
    {
        bool indicatorEvent = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == xkbEventBase)
                indicatorEvent = true;
        }
        if (!indicatorEvent)
            return;
        const bool on = readNumLock(display);
        if (on == lastOn)
            return;
        lastOn = on;
        if (changed)
            changed(on);
    }
};

// Sees Qt's events from the X server before Qt dispatches them. Qt takes the pointer through the
// X input extension where the server has it, so a press comes as that extension's event or as
// the core one.
struct X11Platform::PressFilter : QAbstractNativeEventFilter
{
    std::function<void(WindowId)> pressed;
    int inputExtension = -1;

    PressFilter()
    {
        if (Display* display = qtDisplay()) {
            int event = 0;
            int error = 0;
            if (!XQueryExtension(display, "XInputExtension", &inputExtension, &event, &error))
                inputExtension = -1;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PressFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    PressFilter(const PressFilter&) = delete;
    PressFilter& operator=(const PressFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !pressed)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_BUTTON_PRESS) {
            pressed(static_cast<const xcb_button_press_event_t*>(message)->event);
        } else if (type == XCB_GE_GENERIC) {
            const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
            if (generic->extension == inputExtension && generic->event_type == XI_ButtonPress)
                pressed(windowOfInputEvent(message));
        }
        return false;
    }
};

// The tray watch: a connection of its own that asks for the end of the window owning the tray's
// selection, so that nothing runs while the tray stays.
struct X11Platform::TrayWatch
{
    Display* display = nullptr;
    Window owner = None;
    std::function<void()> gone;
    std::unique_ptr<QSocketNotifier> notifier;

    ~TrayWatch()
    {
        notifier.reset();
        if (display)
            XCloseDisplay(display);
    }

    void drain()
    {
        bool ended = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == owner)
                ended = true;
        }
        if (ended && gone)
            gone();
    }
};

X11Platform::X11Platform() = default;
X11Platform::~X11Platform() = default;

// ---------------------------------------------------------------------------------------------
// Keyboard

bool X11Platform::numLockOn() const
{
    Display* display = qtDisplay();
    return display ? readNumLock(display) : true;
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

// ---------------------------------------------------------------------------------------------
// Keyboard and clipboard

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

// ---------------------------------------------------------------------------------------------
// Window

void X11Platform::setStayOnTop(WindowId window, bool on)
{
    // On the native window in place: QWidget::setWindowFlag would destroy it and create a new,
    // hidden one.
    if (QWindow* w = qtWindow(window))
        w->setFlag(Qt::WindowStaysOnTopHint, on);
}

void X11Platform::minimize(WindowId window)
{
    if (QWindow* w = qtWindow(window))
        w->showMinimized();
}

void X11Platform::bringToFront(WindowId window)
{
    // A window manager refuses raise() from an application that is not active; the activation
    // request is what brings the window forward there.
    if (QWindow* w = qtWindow(window)) {
        if (w->windowStates() & Qt::WindowMinimized)
            w->showNormal();
        w->raise();
        w->requestActivate();
    }
}

// A window minimized on one workspace and mapped again from another would come back on its own,
// out of the user's sight; a managed window moves only at the window manager's hands.
void X11Platform::moveToCurrentDesktop(WindowId window)
{
    Display* display = qtDisplay();
    if (!display || window == 0)
        return;
    const Window root = DefaultRootWindow(display);
    const Atom currentAtom = XInternAtom(display, "_NET_CURRENT_DESKTOP", True);
    if (currentAtom == 0)
        return;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> current;
    if (XGetWindowProperty(display, root, currentAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        current = *reinterpret_cast<const unsigned long*>(data);
    if (data)
        XFree(data);
    if (!current)
        return;
    const auto xWindow = static_cast<Window>(window);
    const Atom wmDesktop = XInternAtom(display, "_NET_WM_DESKTOP", False);
    if (managed(display, xWindow)) {
        XEvent request = {};
        request.xclient.type = ClientMessage;
        request.xclient.window = xWindow;
        request.xclient.message_type = wmDesktop;
        request.xclient.format = 32;
        request.xclient.data.l[0] = static_cast<long>(*current);
        request.xclient.data.l[1] = 1; // from an application
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    } else {
        // Withdrawn: the window manager reads the property when it maps the window.
        const unsigned long desktop = *current;
        XChangeProperty(display, xWindow, wmDesktop, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&desktop), 1);
    }
    XFlush(display);
}

// Openbox takes the Motif hints the toolkit sets for moving and resizing only, never to drop
// minimize; among the window types it frames with a title bar, a toolbar is the one it gives a close
// button without minimize and maximize. Its dialog type stays second, for whoever reads the list
// further. Other window managers honour the hints and keep the dialog type alone.
void X11Platform::offerCloseOnly(WindowId window)
{
    Display* display = qtDisplay();
    if (!display || window == 0 || windowManagerName(display) != "Openbox")
        return;
    const unsigned long types[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False),
                                   XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)};
    XChangeProperty(display, static_cast<Window>(window), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(types), 2);
    XFlush(display);
}

void X11Platform::watchPointerPresses(std::function<void(WindowId window)> pressed)
{
    if (!pressed) {
        m_pressFilter.reset();
        return;
    }
    if (!QCoreApplication::instance())
        return;
    if (!m_pressFilter)
        m_pressFilter = std::make_unique<PressFilter>();
    m_pressFilter->pressed = std::move(pressed);
}

void X11Platform::setTaskbarEntryShown(WindowId window, bool shown)
{
    Display* display = qtDisplay();
    if (!display || window == 0)
        return;
    const auto xWindow = static_cast<Window>(window);
    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    if (managed(display, xWindow)) {
        XEvent request = {};
        request.xclient.type = ClientMessage;
        request.xclient.window = xWindow;
        request.xclient.message_type = netWmState;
        request.xclient.format = 32;
        request.xclient.data.l[0] = shown ? 0 : 1; // remove : add
        request.xclient.data.l[1] = static_cast<long>(skipTaskbar);
        request.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
    } else {
        // Not mapped yet: the window manager reads the property when it maps the window (Qt keeps
        // the states it finds there).
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> states;
        if (XGetWindowProperty(display, xWindow, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (atoms[i] != skipTaskbar)
                    states.push_back(atoms[i]);
        }
        if (data)
            XFree(data);
        if (!shown)
            states.push_back(skipTaskbar);
        XChangeProperty(display, xWindow, netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    XFlush(display);
}

void X11Platform::setOpacity(WindowId window, int alpha)
{
    if (QWindow* w = qtWindow(window)) {
        w->setOpacity(alpha / 255.0);
        // Qt leaves the property change in its output buffer while the application is idle.
        if (Display* display = qtDisplay())
            XFlush(display);
    }
}

void X11Platform::setDeviceShape(WindowId window, const std::vector<ScreenRect>& rects)
{
    Display* display = qtDisplay();
    if (!display || window == 0 || rects.empty())
        return;
    std::vector<XRectangle> x;
    x.reserve(rects.size());
    for (const ScreenRect& r : rects)
        x.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                     static_cast<unsigned short>(r.height)});
    XShapeCombineRectangles(display, static_cast<Window>(window), ShapeBounding, 0, 0, x.data(),
                            static_cast<int>(x.size()), ShapeSet, Unsorted);
    XFlush(display);
}

ScreenRect X11Platform::primaryScreen() const
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return toRect(s->geometry());
    return {0, 0, 1280, 1024};
}

ScreenRect X11Platform::workArea(ScreenPoint at) const
{
    QScreen* s = QGuiApplication::screenAt(QPoint(at.x, at.y));
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? toRect(s->availableGeometry()) : ScreenRect{0, 0, 1280, 1024};
}

std::vector<ScreenRect> X11Platform::screens() const
{
    std::vector<ScreenRect> all;
    for (const QScreen* s : QGuiApplication::screens())
        all.push_back(toRect(s->geometry()));
    return all;
}

ScreenPoint X11Platform::pointerPosition() const
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

// The window manager's record of the active window (EWMH), read when it is needed: Qt learns of a
// change of the focus a moment later than the window manager makes it.
// Qt knows both kinds of tray: the X11 one (a selection owner) and the D-Bus status notifier.
bool X11Platform::systemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::optional<bool> X11Platform::isActiveWindow(WindowId window) const
{
    Display* display = qtDisplay();
    if (!display || window == 0)
        return std::nullopt;
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (activeAtom == 0)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<bool> active;
    if (XGetWindowProperty(display, DefaultRootWindow(display), activeAtom, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        active = *reinterpret_cast<const Window*>(data) == static_cast<Window>(window);
    if (data)
        XFree(data);
    return active;
}

// ---------------------------------------------------------------------------------------------
// NumLock watch

bool X11Platform::startNumLockWatch(std::function<void(bool on)> changed)
{
    if (m_watch) {
        m_watch->changed = std::move(changed);
        return true;
    }
    Display* main = qtDisplay();
    if (!main)
        return false;
    auto watch = std::make_unique<Watch>();
    watch->display = XOpenDisplay(DisplayString(main));
    if (!watch->display)
        return false;
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(watch->display, &opcode, &watch->xkbEventBase, &error, &major, &minor))
        return false;
    XkbSelectEvents(watch->display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask);
    watch->lastOn = readNumLock(watch->display);
    watch->changed = std::move(changed);
    XFlush(watch->display);
    Watch* raw = watch.get();
    watch->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(watch->display), QSocketNotifier::Read);
    QObject::connect(watch->notifier.get(), &QSocketNotifier::activated, watch->notifier.get(),
                     [raw] { raw->drain(); });
    m_watch = std::move(watch);
    return true;
}

void X11Platform::stopNumLockWatch()
{
    m_watch.reset();
}

// ---------------------------------------------------------------------------------------------
// Tray watch

bool X11Platform::startTrayWatch(std::function<void()> gone)
{
    stopTrayWatch();
    Display* main = qtDisplay();
    if (!main)
        return false;
    auto watch = std::make_unique<TrayWatch>();
    watch->display = XOpenDisplay(DisplayString(main));
    if (!watch->display)
        return false;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(watch->display));
    const Atom atom = XInternAtom(watch->display, selection.c_str(), False);
    // The selection and the owner's events are taken under a grab, so that an owner that ends in
    // between is not missed: its window is then gone before the request to watch it.
    XGrabServer(watch->display);
    watch->owner = XGetSelectionOwner(watch->display, atom);
    if (watch->owner != None)
        XSelectInput(watch->display, watch->owner, StructureNotifyMask);
    XUngrabServer(watch->display);
    XSync(watch->display, False);
    // No owner: the tray is not an X11 one (or none at all), and the caller looks for itself.
    if (watch->owner == None)
        return false;
    watch->gone = std::move(gone);
    TrayWatch* raw = watch.get();
    watch->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(watch->display), QSocketNotifier::Read);
    QObject::connect(watch->notifier.get(), &QSocketNotifier::activated, watch->notifier.get(),
                     [raw] { raw->drain(); });
    m_trayWatch = std::move(watch);
    // Events already read off the socket by the calls above wait in the queue, not on the socket.
    if (XPending(raw->display) > 0)
        QMetaObject::invokeMethod(
            raw->notifier.get(), [raw] { raw->drain(); }, Qt::QueuedConnection);
    return true;
}

void X11Platform::stopTrayWatch()
{
    m_trayWatch.reset();
}

// ---------------------------------------------------------------------------------------------
// Autostart

std::string X11Platform::programPath() const
{
    return runningProgramFile().string();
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
