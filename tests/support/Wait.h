#pragma once

// The one wait of the tests that drive real programs or wait on another process: polls an
// observable state.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace calc::test {

// How long a test waits for a state it expects at the most. Generous on purpose: next to other
// busy programs a menu or a window manager's answer can take seconds, and a wait returns as soon
// as the state is seen, so a long bound costs nothing when all goes well.
inline constexpr int kPatienceMs = 30000;

// Polls until `done` holds; false when it did not within `ms`. A test with an application of its
// own keeps its event loop running meanwhile.
inline bool waitUntil(const std::function<bool()>& done, int ms = kPatienceMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

} // namespace calc::test
