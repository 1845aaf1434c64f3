#pragma once

#include "input/KeyMap.h"
#include "input/OtherWindows.h"

#include <QObject>

#include <cstdint>

class QInputEvent;
class QKeyEvent;
class QWheelEvent;

namespace calc {
class SettingsStore;
}
namespace calc::face {
class CalcWindow;
}
namespace calc::platform {
class Platform;
}

namespace calc::input {

// The computer keyboard and the mouse wheel for the whole program: an event filter on the
// application that sees the key and wheel events of every window before they are delivered and
// never consumes one. It turns them, through the KeyMap, into presses and releases of the face's
// keys and into commands, both for the router, which presses a typed key exactly as a click.
class KeyboardHook : public QObject
{
    Q_OBJECT
public:
    KeyboardHook(face::CalcWindow& window, const SettingsStore& store, platform::Platform& platform,
                 QObject* parent = nullptr);
    ~KeyboardHook() override;

    // Starts watching the application's events.
    void install();
    // The other windows of the program; nullptr: none (the default).
    void setOtherWindows(OtherWindows* windows);

    const KeyMap& map() const { return m_map; }
    // The program became the active application.
    void applicationActivated() { m_map.clearHeldKeys(); }

signals:
    void commandRequested(calc::Command command);
    // A computer key pressed or let go a key of the face; time: the key event's time stamp.
    void faceKeyPressed(calc::Key key, quint64 time);
    void faceKeyReleased(calc::Key key);
    // NumLock went down as a calculator key: the change of its light that follows is no request.
    void numLockUsedAsKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Delivery
    {
        int type = 0;
        std::uint64_t timestamp = 0;
        std::uint32_t code = 0;
        int detail = 0;
        friend bool operator==(const Delivery&, const Delivery&) = default;
    };
    bool firstDelivery(QObject* watched, const Delivery& delivery);
    void handleKey(QObject* watched, QKeyEvent* event);
    void handleWheel(QWheelEvent* event);
    WindowContext windowContext(QObject* watched, const QKeyEvent* event) const;
    void perform(const KeyActions& actions, quint64 time);

    face::CalcWindow& m_window;
    const SettingsStore& m_store;
    platform::Platform& m_platform;
    OtherWindows m_noOtherWindows;
    OtherWindows* m_others = &m_noOtherWindows;
    KeyMap m_map;
    Delivery m_last;
    bool m_installed = false;
};

} // namespace calc::input
