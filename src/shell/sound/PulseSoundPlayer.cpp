// The audio back end on Linux: our own reader decodes the wave file, one PulseAudio stream plays it.
// Built as a library of its own and loaded on the first need (see SoundPlayer.h); it links no Qt.
//
// Everything that talks to the audio server runs on libpulse's own mainloop thread: the
// user-interface thread only decodes the file and hands over the sound and the order to play, so a
// server that accepts the connection and never answers holds that thread, never the window or a
// key. The stream is connected as soon as there is a sound (at the user's first touch of the window)
// and corked at once; a click uncorks it and the stream is corked again once the server reports the sound played
// out. A corked stream is not run by the server's clock and asks for no timing updates, so an idle
// program and the audio server both sleep.
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/WaveFile.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace calc::sound {
namespace {

// The server's buffer for the stream, as a time: small, so that a click starts within a few
// milliseconds of the key.
constexpr pa_usec_t kTargetBufferUs = 20000;
// How long the program's end waits for the mainloop thread.
constexpr std::chrono::milliseconds kStopWait{1000};
// A click asked for while the stream is still being opened (the first key, or the first after the
// server came back) sounds once the stream is ready, if that is this soon after the key: later it
// would no longer belong to the key.
constexpr std::chrono::milliseconds kLateClickLimit{150};

// How the samples are laid out for the server: sample type, rate, channels.
using Sampling = pa_sample_spec;

bool sameSampling(const Sampling& a, const Sampling& b)
{
    return a.format == b.format && a.rate == b.rate && a.channels == b.channels;
}

// A decoded sound: 16-bit samples, interleaved.
struct Sound
{
    std::vector<std::int16_t> samples;
    Sampling sampling{};
};

class PulseSoundPlayer : public SoundPlayer
{
public:
    ~PulseSoundPlayer() override
    {
        if (!finish())
            return; // never reached: the caller keeps a player whose thread could not be stopped
        // The mainloop thread has ended: nothing else uses the stream and the context now.
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
    }

    bool finish() override
    {
        if (!m_loop || m_stopped)
            return true;
        if (!m_stopper.joinable()) {
            // Stopped from a thread of its own, so that a mainloop thread that does not end holds
            // neither the caller nor the program's end.
            std::packaged_task<void()> stop([loop = m_loop] { pa_threaded_mainloop_stop(loop); });
            m_stopDone = stop.get_future();
            m_stopper = std::thread(std::move(stop));
        }
        if (m_stopDone.wait_for(kStopWait) != std::future_status::ready)
            return false;
        m_stopper.join();
        m_stopped = true;
        return true;
    }

    // Decoded here, so that a file that cannot be read is told at once; only the sound goes over.
    std::string open(const std::string& path) override
    {
        m_open = false;
        Sound sound;
        const std::string reason = decode(path, sound);
        if (!reason.empty())
            return reason;
        const auto frames = sound.samples.size() / sound.sampling.channels;
        m_duration = std::chrono::milliseconds(static_cast<std::int64_t>(frames * 1000 / sound.sampling.rate));
        // The server reports a sound played out once it has mixed the last of it, up to a buffer's
        // length before that is heard, and pausing the stream then takes back what is not heard
        // yet: a buffer's length of silence after the sound is what is taken back.
        sound.samples.resize(sound.samples.size() +
                             pa_usec_to_bytes(kTargetBufferUs, &sound.sampling) / sizeof(std::int16_t));
        m_started.reset();
        if (!startLoop())
            return {}; // no mainloop: silent
        m_open = true;
        pa_threaded_mainloop_lock(m_loop);
        // Another format needs another stream.
        m_newFormat = m_newFormat || !sameSampling(m_sound.sampling, sound.sampling);
        m_sound = std::move(sound);
        once([](PulseSoundPlayer& p) { p.prepare(); });
        pa_threaded_mainloop_unlock(m_loop);
        return {};
    }

    bool isOpen() const override { return m_open; }

    // The sound's own length decides, not the stream's state (which is corked only once the
    // server has played it out).
    bool isPlaying() const override { return m_started && std::chrono::steady_clock::now() - *m_started < m_duration; }

    void play() override
    {
        if (!m_open)
            return;
        pa_threaded_mainloop_lock(m_loop);
        const bool ready = m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
        once([](PulseSoundPlayer& p) { p.start(); });
        pa_threaded_mainloop_unlock(m_loop);
        // Without a stream the key is silent, and the next one may sound at once.
        if (ready)
            m_started = std::chrono::steady_clock::now();
        else
            m_started.reset();
    }

private:
    static std::string decode(const std::string& path, Sound& sound)
    {
        WaveSound wave;
        if (std::string reason = readWaveFile(path, wave); !reason.empty())
            return reason;
        sound.samples = std::move(wave.samples);
        sound.sampling.format = PA_SAMPLE_S16NE;
        sound.sampling.rate = wave.rate;
        sound.sampling.channels = static_cast<std::uint8_t>(wave.channels);
        return {};
    }

    bool startLoop()
    {
        if (m_loop)
            return true;
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        pa_threaded_mainloop_set_name(m_loop, "sound");
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
            return false;
        }
        return true;
    }

    // Runs `work` on the mainloop thread, with its lock held. The caller holds the lock.
    void once(void (*work)(PulseSoundPlayer&))
    {
        struct Job
        {
            PulseSoundPlayer* player;
            void (*work)(PulseSoundPlayer&);
        };
        pa_mainloop_api_once(
            pa_threaded_mainloop_get_api(m_loop),
            [](pa_mainloop_api*, void* data) {
                const std::unique_ptr<Job> job(static_cast<Job*>(data));
                job->work(*job->player);
            },
            new Job{this, work});
    }

    // --- On the mainloop thread, with its lock held, from here on. ---

    // Whether the context is connected or on its way there.
    bool connected() const { return m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)); }

    // Connects to the server, or (once connected) opens the stream for the sound.
    void prepare()
    {
        if (!connected()) {
            connect();
            return;
        }
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return; // the stream follows once the context is ready
        if (m_stream && m_newFormat)
            closeStream();
        if (!m_stream && !m_sound.samples.empty())
            openStream();
    }

    void connect()
    {
        if (m_context) {
            closeStream();
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_unref(m_context);
        }
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Calc_TR48");
        if (!m_context)
            return;
        pa_context_set_state_callback(
            m_context,
            [](pa_context* context, void* data) {
                if (pa_context_get_state(context) == PA_CONTEXT_READY)
                    static_cast<PulseSoundPlayer*>(data)->prepare();
            },
            this);
        // No server started on our behalf: that would hold this thread while it starts. A missing
        // server fails at once and leaves the key silent; the next key tries again.
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }

    void openStream()
    {
        m_newFormat = false;
        m_stream = pa_stream_new(m_context, "Key click", &m_sound.sampling, nullptr);
        if (!m_stream)
            return;
        pa_stream_set_state_callback(
            m_stream,
            [](pa_stream* stream, void* data) {
                if (pa_stream_get_state(stream) == PA_STREAM_READY)
                    static_cast<PulseSoundPlayer*>(data)->playLateClick();
            },
            this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetBufferUs, &m_sound.sampling));
        // The server's own start threshold (the buffer's size): the drain asked for right after each
        // click starts a click shorter than that at once. A stream that plays from its first byte
        // instead is never run dry, and the server would never report the sound played out.
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        // Corked from the start, without automatic timing updates (they would run a timer): the
        // stream waits for the first click without waking anyone.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
            closeStream();
    }

    void closeStream()
    {
        if (!m_stream)
            return;
        cancelDrain();
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }

    void cancelDrain()
    {
        if (m_drain) {
            pa_operation_cancel(m_drain);
            pa_operation_unref(m_drain);
            m_drain = nullptr;
        }
    }

    // A click: the sound from its beginning, the stream uncorked, and corked again once the server
    // has played the sound out.
    void start()
    {
        if (m_sound.samples.empty())
            return;
        if (!connected()) {
            // The server went away or was never there: the click sounds if a new connection and
            // stream are ready soon enough, and otherwise the next key tries again.
            m_lateClick = std::chrono::steady_clock::now();
            connect();
            return;
        }
        if (m_stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))) {
            // The stream failed (its device went away, say): a new one, for this key if it is
            // ready soon enough.
            m_lateClick = std::chrono::steady_clock::now();
            closeStream();
            openStream();
            return;
        }
        if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            // Still being opened.
            m_lateClick = std::chrono::steady_clock::now();
            return;
        }
        m_lateClick.reset();
        cancelDrain();
        // Whatever is left of the last click goes.
        pa_operation* flushed = pa_stream_flush(m_stream, nullptr, nullptr);
        if (flushed)
            pa_operation_unref(flushed);
        // The whole sound in one piece: the server keeps far more than a click (a file of at most
        // 1 MB), and writing it now leaves the thread nothing to do while it plays.
        const pa_buffer_attr* attr = pa_stream_get_buffer_attr(m_stream);
        std::size_t bytes = m_sound.samples.size() * sizeof(std::int16_t);
        if (attr && bytes > attr->maxlength)
            bytes = attr->maxlength - attr->maxlength % pa_frame_size(&m_sound.sampling);
        pa_stream_write(m_stream, m_sound.samples.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
        pa_operation* uncorked = pa_stream_cork(m_stream, 0, nullptr, nullptr);
        if (uncorked)
            pa_operation_unref(uncorked);
        m_drain = pa_stream_drain(
            m_stream,
            [](pa_stream* stream, int, void* data) {
                // Played out (or the drain failed): corked until the next click, so that neither
                // the program nor the server is woken by the stream meanwhile.
                auto* player = static_cast<PulseSoundPlayer*>(data);
                if (player->m_drain) {
                    pa_operation_unref(player->m_drain);
                    player->m_drain = nullptr;
                }
                pa_operation* corked = pa_stream_cork(stream, 1, nullptr, nullptr);
                if (corked)
                    pa_operation_unref(corked);
            },
            this);
    }

    // The stream has just become ready: a click asked for while it was being opened.
    void playLateClick()
    {
        const auto asked = std::exchange(m_lateClick, std::nullopt);
        if (asked && std::chrono::steady_clock::now() - *asked <= kLateClickLimit)
            start();
    }

    // The user-interface thread's own.
    bool m_open = false;
    std::chrono::steady_clock::duration m_duration{};
    std::optional<std::chrono::steady_clock::time_point> m_started;
    std::thread m_stopper;
    std::future<void> m_stopDone;
    bool m_stopped = false;

    pa_threaded_mainloop* m_loop = nullptr;
    // Under the mainloop's lock.
    Sound m_sound;
    bool m_newFormat = false;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_operation* m_drain = nullptr;
    std::optional<std::chrono::steady_clock::time_point> m_lateClick;
};

} // namespace
} // namespace calc::sound

extern "C" __attribute__((visibility("default"))) calc::sound::SoundPlayer* calc_create_sound_player()
{
    return new calc::sound::PulseSoundPlayer();
}
