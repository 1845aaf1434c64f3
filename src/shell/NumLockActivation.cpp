#include "shell/NumLockActivation.h"

#include "platform/Platform.h"

#include <utility>

namespace calc {

NumLockActivation::NumLockActivation(platform::Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform)
{
    m_watchDelay.setSingleShot(true);
    m_watchDelay.setInterval(kWatchDelayMs);
    connect(&m_watchDelay, &QTimer::timeout, this, &NumLockActivation::listen);
}

NumLockActivation::~NumLockActivation()
{
    stopWatch();
}

void NumLockActivation::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    if (on) {
        m_platform.pressNumLock();
        startWatch();
    } else {
        stopWatch();
    }
}

// The switch-on has pressed NumLock once already; one more press when the light was off, and a
// last one, leave it lit.
void NumLockActivation::settleAtStart(bool wasOnBeforeStart)
{
    if (!m_enabled)
        return;
    if (!wasOnBeforeStart)
        m_platform.pressNumLock();
    m_platform.pressNumLock();
    startWatch();
}

void NumLockActivation::relight()
{
    if (!m_platform.numLockOn())
        m_platform.pressNumLock();
}

void NumLockActivation::startWatch()
{
    if (m_watching)
        return;
    m_watching = true;
    m_listening = false;
    m_wasOn = false;
    // The system's watch (on X11 a connection of its own to the display) is opened only when it is
    // to listen: the changes before would not be listened to anyway, and a start with the option
    // on shows its window without waiting for that connection.
    m_watchDelay.start();
}

void NumLockActivation::listen()
{
    if (!m_watching)
        return;
    if (!m_platform.startNumLockWatch([this](bool on) { lightChanged(on); })) {
        m_watching = false;
        return;
    }
    m_wasOn = m_platform.numLockOn();
    m_listening = true;
}

void NumLockActivation::stopWatch()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_watchDelay.stop();
    if (std::exchange(m_listening, false))
        m_platform.stopNumLockWatch();
}

void NumLockActivation::lightChanged(bool on)
{
    if (!m_listening)
        return;
    QTimer::singleShot(kSettleMs, this, [this, on] { judge(on); });
}

void NumLockActivation::judge(bool on)
{
    if (!m_listening)
        return;
    // Recorded first: the press that switches NumLock on again may be reported at once.
    const bool switchedOffByUser = !on && m_wasOn && !m_usedAsKey;
    m_wasOn = on;
    if (on)
        m_usedAsKey = false;
    if (!switchedOffByUser)
        return;
    emit this->switchedOffByUser();
    m_platform.pressNumLock();
}

} // namespace calc
