#include "shell/SingleInstance.h"

#include "shell/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace calc {

namespace {

// A client that connects and then says nothing is dropped after this time.
constexpr int kIdleConnectionMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key), m_folder(folder)
{}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file before the lock is given up
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::defaultKey()
{
    return QStringLiteral("Calc_TR48-%1").arg(::getuid());
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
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
    QByteArray bytes(kRequestSize, '\0');
    qToLittleEndian(kRestoreMessage, bytes.data());
    qToLittleEndian(kRestoreFirst, bytes.data() + 4);
    qToLittleEndian(kRestoreSecond, bytes.data() + 8);
    return bytes;
}

bool SingleInstance::tryBecomePrimary()
{
    if (m_primary)
        return true;
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Never take a live copy's lock for stale however old it is; a dead copy's lock is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        // The folder refuses the lock file: start without the check rather than not at all.
        m_primary = true;
        return true;
    }
    m_lock = std::move(lock);
    m_primary = true;

    // Only the lock holder gets here, so a socket file that exists was left by a copy that died.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_server->listen(serverName());
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        auto handle = [this, socket] {
            if (socket->property("handled").toBool() || socket->bytesAvailable() < kRequestSize)
                return;
            socket->setProperty("handled", true);
            const bool request = socket->read(kRequestSize) == restoreRequestBytes();
            socket->disconnectFromServer();
            if (request)
                emit restoreRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle(); // the bytes may have arrived with the connection
    }
}

bool SingleInstance::sendRestoreRequest(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())))) {
            socket.write(restoreRequestBytes());
            const bool written =
                socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
            socket.disconnectFromServer();
            return written || socket.bytesToWrite() == 0;
        }
        // The running copy may still be starting: its lock is there but not yet its socket.
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

bool SingleInstance::handOverToRunningCopy(const std::filesystem::path& programDir, int timeoutMs)
{
    if (!singleCopyCheckApplies(programDir)) {
        tryBecomePrimary();
        return false;
    }
    if (tryBecomePrimary())
        return false;
    sendRestoreRequest(timeoutMs);
    return true;
}

} // namespace calc
