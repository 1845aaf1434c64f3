#pragma once

#include "shell/sound/SoundPlayer.h"

#include <QLibrary>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace calc {

// The key click: one player holding one wave file. The audio back end (the audio library and the
// wave decoder) is a library of its own, loaded the first time a sound must be prepared or
// played; until then only the file's path is kept. So with the sound off nothing of the audio
// stack is loaded, and with it on nothing is loaded before the user comes to the program: a
// program started with the system and left waiting costs no more than one without sound.
class KeySound : public QObject
{
    Q_OBJECT
public:
    using Report = std::function<void(const std::string&)>;
    using BackendLoader = std::function<std::unique_ptr<sound::SoundPlayer>()>;

    // backendFile: the back end library; report: a message for the user (a file that cannot be
    // opened).
    KeySound(std::filesystem::path backendFile, Report report, QObject* parent = nullptr);
    ~KeySound() override;

    // Replaces how the back end is loaded (tests hand in a recording player).
    void setBackendLoader(BackendLoader loader) { m_loader = std::move(loader); }

    // A click is short: a larger file is not a click, and decoding it would hold the thread.
    static constexpr std::uintmax_t kLargestFile = 1024 * 1024;

    // Gives the player a file. It is decoded at once when the back end is loaded, otherwise at
    // the first play; a file that cannot be opened is reported then and leaves no file open. A
    // file larger than kLargestFile is refused without being read, and leaves no file either; it
    // is reported once however often it is given.
    void open(const std::filesystem::path& file);
    // The sound is on: the back end is loaded and the file decoded at the user's first touch (a
    // key, a button, the pointer moving over a window), right after that event, and a file that
    // cannot be played is told then. The back end opens its stream on its own thread and lets it
    // sleep until the click: with the pointer brought to the face first, the click does not wait
    // for the audio stack; a first key from the keyboard sounds once the stream is up.
    void prepare();
    // Plays the file once from its start unless it is still playing; nothing without a file.
    void playOnce();
    // The click of a key: playOnce, then the user-interface thread pauses 10 ms.
    void playKey();

    const std::filesystem::path& file() const { return m_file; }
    // Whether an audio server that never answered held a player at its end: the program then ends
    // without the library's exit work, which would wait for the server as long as it is held.
    static bool audioHeldAtEnd();
    bool backendLoaded() const { return m_player != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sound::SoundPlayer* player();
    void openPendingFile();

    // Declared before the player, which it outlives: the player's code lives in it.
    QLibrary m_backend;
    Report m_report;
    BackendLoader m_loader;
    std::unique_ptr<sound::SoundPlayer> m_player;
    bool m_backendFailed = false;
    std::filesystem::path m_file;
    bool m_filePending = false;
    std::filesystem::path m_refusedFile;
    bool m_waitingForTouch = false;
};

// The audio back end library beside the program in programDir.
std::filesystem::path soundBackendFile(const std::filesystem::path& programDir);

// Loads the audio back end library and makes its player; nothing when it cannot be loaded (the
// program then stays silent). The library stays loaded after `library` is destroyed.
std::unique_ptr<sound::SoundPlayer> loadSoundBackend(QLibrary& library);

} // namespace calc
