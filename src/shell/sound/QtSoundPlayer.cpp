// The audio back end: our own reader decodes the wave file, one Qt Multimedia sink plays it, on a
// thread of its own. Built as a library of its own and loaded on the first need (see
// SoundPlayer.h). The sink is opened as soon as there is a sound (at the user's first touch of the
// window) and suspended at once, and again after each click, so an idle program keeps neither
// itself nor the audio server awake, and a click after the pointer came does not wait for the
// audio stack.
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/WaveFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

namespace calc::sound {
namespace {

// A small buffer makes a click start within a few milliseconds; with Qt's default buffer a short
// click does not start at all here.
constexpr qsizetype kSinkBufferBytes = 4096;
constexpr int kFeedIntervalMs = 5;

// The sink and everything that talks to the audio server live on a thread of their own: a server
// that accepts the connection and never answers holds that thread, never the window or a key. The
// user-interface thread only hands it the sound and the order to play.
class SinkFeeder : public QObject
{
public:
    SinkFeeder()
    {
        m_feedTimer.setInterval(kFeedIntervalMs);
        QObject::connect(&m_feedTimer, &QTimer::timeout, this, [this] { feed(); });
    }
    ~SinkFeeder() override { closeSink(); }

    // A sound is given; the sink waits for the first click.
    void setSound(const QByteArray& pcm, const QAudioFormat& format)
    {
        m_pcm = pcm;
        m_next = m_pcm.size();
        if (format != m_format) {
            // Another format needs another sink.
            closeSink();
            m_format = format;
        }
    }

    void play()
    {
        if (m_pcm.isEmpty())
            return;
        // Set before the sink is opened or resumed, whose state changes must not take the sound
        // for one that has ended.
        m_next = 0;
        m_sounding = true;
        if (!openSink()) {
            m_sounding = false;
            return;
        }
        if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
        feed();
        if (m_next < m_pcm.size())
            m_feedTimer.start();
    }

    // Opens the sink ahead of the first click and suspends it at once: connecting to the audio
    // server and opening a stream take the audio stack a long moment, which the first click would
    // otherwise wait for. A suspended stream is not run by the server's clock.
    void prepareSink()
    {
        if (m_pcm.isEmpty() || m_sounding || !openSink())
            return;
        if (m_sink->state() != QAudio::SuspendedState)
            m_sink->suspend();
    }

    // Whether the device could not be opened: the player is silent for the rest of the run.
    bool silent() const { return m_silent.load(); }

private:
    // The sink is opened once per format and stays open.
    bool openSink()
    {
        if (m_device)
            return true;
        if (m_silent.load())
            return false;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            m_silent = true;
            return false;
        }
        m_sink = std::make_unique<QAudioSink>(device, m_format);
        m_sink->setBufferSize(kSinkBufferBytes);
        // A running sink is fed by the audio server's clock even with nothing to play: once the
        // sound has run out it is suspended until the next click.
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState && m_sounding && m_next >= m_pcm.size()) {
                m_sounding = false;
                m_sink->suspend();
            }
        });
        m_device = m_sink->start();
        if (!m_device || m_sink->error() != QAudio::NoError) {
            m_device = nullptr;
            m_sink.reset();
            m_silent = true;
            return false;
        }
        return true;
    }

    void closeSink()
    {
        m_feedTimer.stop();
        if (m_sink)
            m_sink->stop();
        m_device = nullptr;
        m_sink.reset();
        m_sounding = false;
        m_silent = false;
    }

    // Push mode: hand the sink as much of the sound as its buffer takes now, the rest later.
    void feed()
    {
        if (!m_device) {
            m_feedTimer.stop();
            return;
        }
        const qsizetype room = m_sink->bytesFree();
        const qsizetype chunk = std::min(room, m_pcm.size() - m_next);
        if (chunk > 0) {
            const qint64 written = m_device->write(m_pcm.constData() + m_next, chunk);
            if (written > 0)
                m_next += written;
        }
        if (m_next >= m_pcm.size())
            m_feedTimer.stop();
    }

    QByteArray m_pcm;
    qsizetype m_next = 0;
    bool m_sounding = false; // written since the sink was last resumed
    QAudioFormat m_format;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
    std::atomic<bool> m_silent = false;
    QTimer m_feedTimer{this};
};

class QtSoundPlayer : public SoundPlayer
{
public:
    QtSoundPlayer() : m_thread(new QThread), m_feeder(new SinkFeeder)
    {
        m_thread->setObjectName(QStringLiteral("sound"));
        m_feeder->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::finished, m_feeder, &QObject::deleteLater);
    }
    ~QtSoundPlayer() override
    {
        if (finish())
            delete m_thread;
    }

    bool finish() override
    {
        if (!m_thread->isRunning() && !m_thread->isFinished()) {
            // Never started: nothing runs in the feeder, which goes with the player.
            delete m_feeder;
            m_feeder = nullptr;
            return true;
        }
        m_thread->quit();
        return m_thread->wait(kStopWaitMs);
    }

    // Decoded here, so that a file that cannot be read is told at once; only the sound goes over.
    std::string open(const std::string& path) override
    {
        m_open = false;
        WaveSound sound;
        if (std::string reason = readWaveFile(path, sound); !reason.empty())
            return reason;

        QAudioFormat format;
        format.setSampleRate(static_cast<int>(sound.rate));
        format.setChannelCount(sound.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        QByteArray pcm(reinterpret_cast<const char*>(sound.samples.data()),
                       static_cast<qsizetype>(sound.samples.size() * sizeof(std::int16_t)));
        m_durationMs = static_cast<qint64>(sound.frames() * 1000 / sound.rate);
        // The server starts a stream only once its buffer is full: a click shorter than the buffer
        // is followed by silence up to its size, or it would never start.
        if (pcm.size() < kSinkBufferBytes)
            pcm.append(QByteArray(kSinkBufferBytes - pcm.size(), '\0'));
        m_started.invalidate();
        m_open = true;
        // The thread, and with it the audio stack, starts once there is a sound (at the user's
        // first touch), so that a click after that does not wait for it.
        if (!m_thread->isRunning())
            m_thread->start();
        QMetaObject::invokeMethod(m_feeder, [feeder = m_feeder, pcm, format] {
            feeder->setSound(pcm, format);
            feeder->prepareSink();
        });
        return {};
    }

    bool isOpen() const override { return m_open; }

    // The sound's own length decides, not the silence after it nor the sink's state (which stays
    // active through that silence).
    bool isPlaying() const override { return m_started.isValid() && m_started.elapsed() < m_durationMs; }

    void play() override
    {
        if (!m_open || m_feeder->silent())
            return;
        m_started.start();
        QMetaObject::invokeMethod(m_feeder, [feeder = m_feeder] { feeder->play(); });
    }

private:
    static constexpr unsigned long kStopWaitMs = 1000;

    QThread* m_thread;
    SinkFeeder* m_feeder;
    bool m_open = false;
    qint64 m_durationMs = 0;
    QElapsedTimer m_started;
};

} // namespace
} // namespace calc::sound

extern "C" Q_DECL_EXPORT calc::sound::SoundPlayer* calc_create_sound_player()
{
    return new calc::sound::QtSoundPlayer();
}
