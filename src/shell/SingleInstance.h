#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

namespace calc {

// The single-copy rule across processes of one user. The running copy holds a lock file for its
// whole life and listens on a local socket beside it; a starting copy that finds the lock held
// sends the restore request over the socket and ends. The lock decides who is first, so two
// copies started at the same instant never both run as the first, and a copy killed with its
// lock and socket left behind does not block the next start (its lock names a dead process).
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The restore request: message 33333 with parameters 44444 and 55555. Only all three
    // together count; anything else on the socket is ignored and the connection closed.
    static constexpr quint32 kRestoreMessage = 33333;
    static constexpr quint32 kRestoreFirst = 44444;
    static constexpr quint32 kRestoreSecond = 55555;
    static constexpr int kRequestSize = 12; // three 32-bit little-endian numbers

    // key names the lock and the socket; folder holds them (the user's private runtime folder by
    // default). Tests give their own key and folder.
    explicit SingleInstance(const QString& key = defaultKey(), const QString& folder = defaultFolder(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // "Calc_TR48-<user id>": one running copy per user, wherever the program is installed.
    static QString defaultKey();
    // The user's runtime folder (XDG_RUNTIME_DIR, private to the user), else the temporary folder.
    static QString defaultFolder();

    // Becomes the running copy unless another live copy is: takes the lock (kept until this
    // object is destroyed), removes a stale socket and listens. True when this copy is first, and
    // also when the lock cannot be made at all (then there is no check rather than no program).
    bool tryBecomePrimary();
    bool isPrimary() const { return m_primary; }
    bool isListening() const { return m_server && m_server->isListening(); }

    // Sends the restore request to the running copy, waiting up to timeoutMs for it to listen
    // (it may be starting). True when the request was handed over.
    bool sendRestoreRequest(int timeoutMs = 3000);

    // The start-up rule: when the settings ask for a single copy (sys.ini exists and "NoCopyPrg"
    // is exactly "1") and another copy runs, hand it the restore request and return true: this
    // copy must end without a window and without writing anything. Otherwise return false; this
    // copy still tries to become the running one, so that later copies find it.
    bool handOverToRunningCopy(const std::filesystem::path& programDir, int timeoutMs = 3000);

    QString lockFilePath() const;
    QString serverName() const;

    static QByteArray restoreRequestBytes();

signals:
    // The running copy was asked to restore itself (from the tray or the taskbar).
    void restoreRequested();

private:
    void acceptConnections();

    QString m_key;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
};

} // namespace calc
