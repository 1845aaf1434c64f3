/*
 * Decides at start-up whether this process carries on or hands over to a copy that is already
 * running. handOverToRunningCopy() first tries for the lock through tryBecomePrimary(), and a copy
 * that gets it starts listening for requests. A copy that finds the lock held sends a fixed
 * twelve-byte request instead and gives way only if the answer confirms it. On the listening side
 * a matching request becomes the restoreRequested() signal.
 */
#include "shell/SingleInstance.h"

#include "shell/Settings.h"
#include "util/Text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QtEndian>

#include <optional>
#include <string_view>

namespace calc {

namespace {

// A client that connects and then says nothing is dropped after this time.
constexpr int kIdleConnectionMs = 2000;

std::filesystem::path localPath(const QString& path)
{
    return text::pathFromUtf8(path.toStdString());
}

// remainingTime() is 0 once the deadline has passed and -1 for one that never expires, so the
// result is never negative.
int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key), m_folder(folder)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    return QStringLiteral("Calc_TR48-") + QString::fromStdString(platform::userId());
}

bool SingleInstance::isPrivateFolder(const QString& folder)
{
    return !folder.isEmpty() && platform::isPrivateFolder(localPath(folder));
}

QString SingleInstance::defaultFolder()
{
    const std::filesystem::path folder = platform::privateRuntimeFolder(localPath(QDir::tempPath()), "Calc_TR48");
    return QString::fromStdString(text::utf8FromPath(folder));
}

QString SingleInstance::lockFilePath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString SingleInstance::serverName() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

QByteArray SingleInstance::restoreRequestBytes()
{
    // The byte order is fixed so both processes build identical bytes: 33333 is 0x8235 and is laid
    // out as 35 82 00 00.
    QByteArray bytes(kRequestSize, '\0');
    qToLittleEndian(kRestoreMessage, bytes.data());
    qToLittleEndian(kRestoreFirst, bytes.data() + 4);
    qToLittleEndian(kRestoreSecond, bytes.data() + 8);
    return bytes;
}

bool SingleInstance::tryBecomePrimary()
{
    // A repeated call must neither take the lock again nor start a second listener.
    if (m_primary)
        return true;
    if (!isPrivateFolder(m_folder)) {
        // No safe place for the lock: start without the check rather than not at all.
        m_primary = true;
        return true;
    }
    // All outcomes but Held make this copy primary, yet only Taken leads to listening, so
    // isPrimary() does not imply isListening().
    switch (m_lock.tryLock(localPath(lockFilePath()))) {
    case platform::InstanceLock::Result::Held:
        return false;
    case platform::InstanceLock::Result::Unavailable:
        m_primary = true;
        return true;
    case platform::InstanceLock::Result::Taken:
        break;
    }
    m_primary = true;
    listen();
    return true;
}

void SingleInstance::listen()
{
    const QByteArray restore = restoreRequestBytes();
    m_listener.listen(localPath(serverName()), kRequestSize, kIdleConnectionMs,
                      [this, expected = restore.toStdString()](std::string_view request) -> std::optional<char> {
                          if (request != expected)
                              return std::nullopt;
                          // The listener's thread hands the request to the thread this object lives on.
                          QMetaObject::invokeMethod(
                              this, [this] { emit restoreRequested(); }, Qt::QueuedConnection);
                          // The signal is only queued at this point, so the answer means the
                          // request was accepted, not that the window is already restored.
                          return kRequestTaken;
                      });
}

bool SingleInstance::sendRestoreRequest(int timeoutMs)
{
    const std::filesystem::path channel = localPath(serverName());
    const QByteArray request = restoreRequestBytes();
    const QDeadlineTimer deadline(timeoutMs);
    // The loop tests the deadline at its end, so even a timeout of 0 makes one attempt.
    do {
        const platform::Exchange exchange = platform::exchangeRequest(
            channel, std::string_view(request.constData(), static_cast<std::size_t>(request.size())),
            remainingMs(deadline));
        // Only NotListening is worth another try; every other result is final, and an answer other
        // than kRequestTaken counts as a refusal.
        if (exchange.result != platform::Exchange::Result::NotListening)
            return exchange.result == platform::Exchange::Result::Answered && exchange.answer == kRequestTaken;
        // The running copy may still be starting: its lock is there but not yet its socket.
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

bool SingleInstance::handOverToRunningCopy(const ProgramFolders& folders, int timeoutMs)
{
    if (!singleCopyCheckApplies(folders)) {
        // The result is ignored because this copy starts whether or not it gets the lock.
        tryBecomePrimary();
        return false;
    }
    if (tryBecomePrimary())
        return false;
    // Ending silently is right only when the running copy really took the request.
    return sendRestoreRequest(timeoutMs);
}

} // namespace calc
