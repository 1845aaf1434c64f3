#pragma once

#include "platform/InstanceChannel.h"
#include "shell/ProgramFolders.h"

#include <QObject>
#include <QString>

#include <filesystem>

namespace calc {

// The single-copy rule across processes of one user. The running copy holds a lock on a file for
// its whole life and listens on a local socket beside it; a starting copy that finds the lock
// held sends the restore request over the socket and ends once the running copy has answered it.
// The lock decides who is first, so two copies started at the same instant never both run as
// the first; the system drops the lock of a copy that dies, so a copy killed with its lock and
// socket files left behind does not block the next start. Both files lie in a folder only the
// user can enter: a folder that another user owns or may write is never used.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The restore request: message 33333 with parameters 44444 and 55555. Only all three
    // together count; anything else on the socket is ignored and the connection closed. The
    // running copy answers a request it took with one byte, kRequestTaken.
    static constexpr quint32 kRestoreMessage = 33333;
    static constexpr quint32 kRestoreFirst = 44444;
    static constexpr quint32 kRestoreSecond = 55555;
    static constexpr int kRequestSize = 12; // three 32-bit little-endian numbers
    static constexpr char kRequestTaken = 1;

    // key names the lock and the socket; folder holds them (defaultFolder() unless a test gives
    // its own). An empty folder, or one that is not private to the user, means no check.
    explicit SingleInstance(const QString& key = defaultKey(), const QString& folder = defaultFolder(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // "Calc_TR48-<user id>": one running copy per user, wherever the program is installed.
    static QString defaultKey();
    // The user's runtime folder (XDG_RUNTIME_DIR) when it is private to the user; otherwise a
    // folder of the program's own in the temporary folder, made with mode 0700, used only when
    // it is a real folder owned by the user that nobody else may enter. Empty when neither is.
    static QString defaultFolder();
    // A real folder (not a link) owned by this user, with no rights for group or others.
    static bool isPrivateFolder(const QString& folder);

    // Becomes the running copy unless another live copy is: takes the lock (kept until this
    // object is destroyed), removes a stale socket and listens. True when this copy is first, and
    // also when the lock cannot be made at all (then there is no check rather than no program).
    bool tryBecomePrimary();
    bool isPrimary() const { return m_primary; }
    bool isListening() const { return m_listener.isListening(); }

    // Sends the restore request to the running copy, waiting up to timeoutMs for it to listen
    // (it may be starting) and to answer. True only when the running copy took the request.
    bool sendRestoreRequest(int timeoutMs = 3000);

    // The start-up rule: when the settings ask for a single copy (sys.ini exists and "NoCopyPrg"
    // is exactly "1") and another copy runs and takes the restore request, return true: this
    // copy must end without a window and without writing anything. Otherwise return false and
    // this copy starts (a running copy that does not answer does not keep it from starting); it
    // still tries to become the running one, so that later copies find it.
    bool handOverToRunningCopy(const ProgramFolders& folders, int timeoutMs = 3000);

    QString lockFilePath() const;
    QString serverName() const;

    static QByteArray restoreRequestBytes();

signals:
    // The running copy was asked to restore itself (from the tray or the taskbar). The channel is
    // served on a thread of its own (platform::ChannelListener); the signal comes on this object's
    // thread, through its event loop.
    void restoreRequested();

private:
    void listen();

    QString m_key;
    QString m_folder;
    // The lock is given up after the channel is gone: members go in reverse order.
    platform::InstanceLock m_lock;
    platform::ChannelListener m_listener;
    bool m_primary = false;
};

} // namespace calc
