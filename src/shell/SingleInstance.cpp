#include "shell/SingleInstance.h"

#include "shell/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <string_view>

namespace calc {

namespace {

// A client that connects and then says nothing is dropped after this time.
constexpr int kIdleConnectionMs = 2000;

std::filesystem::path localPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key), m_folder(folder)
{}

SingleInstance::~SingleInstance()
{
    // The notifier goes before the channel it watches.
    delete m_listenNotifier;
}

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
    return QFile::decodeName(QByteArray::fromStdString(folder.native()));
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
    if (!isPrivateFolder(m_folder)) {
        // No safe place for the lock: start without the check rather than not at all.
        m_primary = true;
        return true;
    }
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
    if (!m_server.listen(localPath(serverName())))
        return;
    m_listenNotifier = new QSocketNotifier(static_cast<qintptr>(m_server.handle()), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const platform::NativeHandle connection = m_server.accept();
        if (connection == platform::kNoHandle)
            return;
        serveConnection(connection);
    }
}

void SingleInstance::serveConnection(platform::NativeHandle connection)
{
    // The connection lives as long as its notifier; closing it is deleting the notifier.
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(connection), QSocketNotifier::Read, this);
    auto received = std::make_shared<QByteArray>();
    auto* idle = new QTimer(notifier);
    // Both the answer and the idle timer may end the connection; the descriptor is closed once.
    auto closed = std::make_shared<bool>(false);
    auto finish = [notifier, idle, connection, closed] {
        if (*closed)
            return;
        *closed = true;
        idle->stop();
        notifier->setEnabled(false);
        notifier->deleteLater();
        platform::closeConnection(connection);
    };
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, notifier, finish);
    idle->start(kIdleConnectionMs);
    connect(notifier, &QSocketNotifier::activated, this, [this, connection, received, finish, closed] {
        if (*closed)
            return;
        char buffer[kRequestSize];
        const platform::Received got =
            platform::receiveSome(connection, buffer, static_cast<std::size_t>(kRequestSize - received->size()));
        if (got.kind == platform::Received::Kind::Nothing)
            return;
        const bool data = got.kind == platform::Received::Kind::Data;
        if (data)
            received->append(buffer, static_cast<qsizetype>(got.size));
        if (data && received->size() < kRequestSize)
            return;
        const bool request = *received == restoreRequestBytes();
        if (request)
            platform::sendWithoutWaiting(connection, std::string_view(&kRequestTaken, 1));
        finish();
        if (request)
            emit restoreRequested();
    });
}

bool SingleInstance::sendRestoreRequest(int timeoutMs)
{
    const std::filesystem::path channel = localPath(serverName());
    const QByteArray request = restoreRequestBytes();
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const platform::Exchange exchange = platform::exchangeRequest(
            channel, std::string_view(request.constData(), static_cast<std::size_t>(request.size())),
            remainingMs(deadline));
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
        tryBecomePrimary();
        return false;
    }
    if (tryBecomePrimary())
        return false;
    // Ending silently is right only when the running copy really took the request.
    return sendRestoreRequest(timeoutMs);
}

} // namespace calc
