#include "shell/SingleInstance.h"

#include "shell/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace calc {

namespace {

// A client that connects and then says nothing is dropped after this time.
constexpr int kIdleConnectionMs = 2000;

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

// One connection to the running copy: the request goes out and its one-byte answer is awaited.
bool exchangeRequest(int fd, const QDeadlineTimer& deadline)
{
    const QByteArray request = SingleInstance::restoreRequestBytes();
    if (::send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL) != request.size())
        return false;
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, remainingMs(deadline)) < 0) {
        if (errno != EINTR)
            return false;
    }
    char answer = 0;
    return ::recv(fd, &answer, 1, MSG_DONTWAIT) == 1 && answer == SingleInstance::kRequestTaken;
}

} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key), m_folder(folder)
{}

SingleInstance::~SingleInstance()
{
    if (m_listenFd >= 0) {
        delete m_listenNotifier;
        ::close(m_listenFd);
        // The socket goes with its copy, before the lock is given up.
        ::unlink(QFile::encodeName(serverName()).constData());
    }
    // The lock file stays: removing it could let two later copies lock two different files.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::defaultKey()
{
    return QStringLiteral("Calc_TR48-%1").arg(::getuid());
}

bool SingleInstance::isPrivateFolder(const QString& folder)
{
    struct stat st
    {
    };
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    // The shared temporary folder is writable by everybody: only a folder of our own in it.
    const QString own = QDir::tempPath() + QStringLiteral("/Calc_TR48-%1").arg(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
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
    const int fd =
        ::open(QFile::encodeName(lockFilePath()).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_primary = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            return false;
        m_primary = true;
        return true;
    }
    m_lockFd = fd;
    m_primary = true;
    listen();
    return true;
}

void SingleInstance::listen()
{
    sockaddr_un address{};
    if (!socketAddress(serverName(), address))
        return;
    // Only the lock holder gets here, so a socket file that exists was left by a copy that died.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const mode_t oldMask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        serveConnection(fd);
    }
}

void SingleInstance::serveConnection(int fd)
{
    // The connection lives as long as its notifier; closing it is deleting the notifier.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto received = std::make_shared<QByteArray>();
    auto* idle = new QTimer(notifier);
    // Both the answer and the idle timer may end the connection; the descriptor is closed once.
    auto closed = std::make_shared<bool>(false);
    auto finish = [notifier, idle, fd, closed] {
        if (*closed)
            return;
        *closed = true;
        idle->stop();
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
    };
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, notifier, finish);
    idle->start(kIdleConnectionMs);
    connect(notifier, &QSocketNotifier::activated, this, [this, fd, received, finish, closed] {
        if (*closed)
            return;
        char buffer[kRequestSize];
        const ssize_t n = ::recv(fd, buffer, static_cast<std::size_t>(kRequestSize - received->size()), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            received->append(buffer, static_cast<int>(n));
        if (n > 0 && received->size() < kRequestSize)
            return;
        const bool request = *received == restoreRequestBytes();
        if (request)
            ::send(fd, &kRequestTaken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        finish();
        if (request)
            emit restoreRequested();
    });
}

bool SingleInstance::sendRestoreRequest(int timeoutMs)
{
    sockaddr_un address{};
    if (!socketAddress(serverName(), address))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const bool taken = exchangeRequest(fd, deadline);
            ::close(fd);
            return taken;
        }
        ::close(fd);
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
    // Ending silently is right only when the running copy really took the request.
    return sendRestoreRequest(timeoutMs);
}

} // namespace calc
