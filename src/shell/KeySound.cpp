#include "shell/KeySound.h"

#include "platform/System.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLibrary>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace calc {

namespace {

// The pause after every click, on the user-interface thread.
constexpr unsigned long kKeyPauseMs = 10;

} // namespace

std::filesystem::path soundBackendFile(const std::filesystem::path& programDir)
{
    return programDir / platform::loadableModuleFileName(sound::kSoundBackendName);
}

std::unique_ptr<sound::SoundPlayer> loadSoundBackend(QLibrary& library)
{
    auto create = reinterpret_cast<sound::CreateSoundPlayerFunction>(library.resolve(sound::kCreateSoundPlayerSymbol));
    return create ? std::unique_ptr<sound::SoundPlayer>(create()) : nullptr;
}

KeySound::KeySound(std::filesystem::path backendFile, Report report, QObject* parent)
    : QObject(parent), m_backend(QFile::decodeName(backendFile.c_str())), m_report(std::move(report)),
      m_loader([this] { return loadSoundBackend(m_backend); })
{}

namespace {
std::atomic<bool> g_audioHeldAtEnd = false;
} // namespace

KeySound::~KeySound()
{
    if (m_player && !m_player->finish()) {
        g_audioHeldAtEnd = true;
        // Its thread still runs in it: it ends with the program.
        static_cast<void>(m_player.release());
    }
}

bool KeySound::audioHeldAtEnd()
{
    return g_audioHeldAtEnd.load();
}

sound::SoundPlayer* KeySound::player()
{
    if (!m_player && !m_backendFailed) {
        m_player = m_loader();
        m_backendFailed = m_player == nullptr;
    }
    return m_player.get();
}

void KeySound::open(const std::filesystem::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > kLargestFile) {
        m_file.clear();
        m_filePending = false;
        if (m_refusedFile != file)
            m_report("Звуковой файл \"" + file.string() + "\" больше 1 МБ: это не щелчок клавиши, он не будет открыт.");
        m_refusedFile = file;
        return;
    }
    m_file = file;
    m_filePending = true;
    if (m_player)
        openPendingFile();
}

void KeySound::openPendingFile()
{
    if (!m_filePending || !player())
        return;
    m_filePending = false;
    const std::string reason = m_player->open(m_file.string());
    if (!reason.empty())
        m_report("Не удалось открыть звуковой файл \"" + m_file.string() + "\": " + reason);
}

void KeySound::prepare()
{
    if (m_player) {
        openPendingFile();
        return;
    }
    if (!m_waitingForTouch) {
        m_waitingForTouch = true;
        qApp->installEventFilter(this);
    }
}

namespace {

// What tells that the user has come to the program: a key, a button, the pointer moving over one
// of its windows (merely lying there when the window opens moves nothing).
bool isFirstTouch(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

bool KeySound::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waitingForTouch && isFirstTouch(event)) {
        m_waitingForTouch = false;
        qApp->removeEventFilter(this);
        // After the event has been handled: a key loads the back end for its own click anyway,
        // and a move of the pointer is not held by it.
        QTimer::singleShot(0, this, [this] {
            if (player())
                openPendingFile();
        });
    }
    return QObject::eventFilter(watched, event);
}

void KeySound::playOnce()
{
    if (m_file.empty() || !player())
        return;
    openPendingFile();
    if (m_player->isOpen() && !m_player->isPlaying())
        m_player->play();
}

void KeySound::playKey()
{
    playOnce();
    QThread::msleep(kKeyPauseMs);
}

} // namespace calc
