#pragma once

#include <QObject>
#include <QTimer>

namespace calc::platform {
class Platform;
}

namespace calc {

// NumLock as the calculator's activation key ("NumLock" option): while it is on, NumLock switched
// off by the user asks for the window (switchedOffByUser) and NumLock is switched on again at
// once. Every NumLock press the program makes goes through this class, so that it can tell its
// own presses and the keyboard's use of NumLock as a calculator key from the user's requests.
class NumLockActivation : public QObject
{
    Q_OBJECT
public:
    explicit NumLockActivation(platform::Platform& platform, QObject* parent = nullptr);
    // The platform outlives this class: its watch is stopped here.
    ~NumLockActivation() override;

    // The option changed: switched on, NumLock is pressed and the watch starts; off, it stops.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    // The start with the option on: NumLock ends lit whatever it was before the start.
    // wasOnBeforeStart is the light as it was before any press of the start was sent (the
    // synthesized presses are processed later).
    void settleAtStart(bool wasOnBeforeStart);
    // After NumLock served as a calculator key: lit again when it is off.
    void relight();
    // The keyboard used NumLock as a calculator key: the changes of its light up to the moment it
    // is lit again are not the user's requests.
    void noteUsedAsKey() { m_usedAsKey = true; }

    bool watchRunning() const { return m_watching; }
    // Runs once after the start of the watch; the watch opens its connection to the light and
    // listens when it has fired.
    const QTimer& watchDelay() const { return m_watchDelay; }

    // How long a change of the NumLock light waits before it is judged: the key event that may
    // explain it comes over another connection and can arrive a moment later.
    static constexpr int kSettleMs = 30;
    // The synthesized presses of the switch-on settle before the watch listens.
    static constexpr int kWatchDelayMs = 500;

signals:
    // The user switched NumLock off: the window is to be minimized, brought to the front or
    // restored. NumLock is pressed on again right after.
    void switchedOffByUser();

private:
    void startWatch();
    void listen();
    void stopWatch();
    void lightChanged(bool on);
    void judge(bool on);

    platform::Platform& m_platform;
    bool m_enabled = false;
    bool m_watching = false;
    bool m_listening = false; // the system's watch of the light is open
    bool m_wasOn = false;
    bool m_usedAsKey = false;
    QTimer m_watchDelay;
};

} // namespace calc
