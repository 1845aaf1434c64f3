#pragma once

// A private PulseAudio server with one null sink, for the sound tests: started by the test that
// needs it, in a scratch folder of its own, anonymous over a unix socket, stopped by its own
// process at the end. The sink's monitor is recorded with parec, so a test reads what was played.
// As a desktop's server does, it suspends its sink once nothing has played on it for a second.
#include "support/Wait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace calc::test {

class PulseServer
{
public:
    static constexpr int kRate = 44100;

    ~PulseServer()
    {
        stopRecording();
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }

    // Empty on success, otherwise why the server could not be started.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no scratch folder");
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = m_dir.filePath(QStringLiteral("pulse.sock"));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_env.insert(QStringLiteral("HOME"), m_dir.path());
        m_server.setProcessEnvironment(m_env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("pulse.log")));
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--load=module-null-sink sink_name=test_sink"),
                        QStringLiteral("--load=module-suspend-on-idle timeout=1"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
        if (!m_server.waitForStarted(5000))
            return QStringLiteral("pulseaudio did not start (scripts/deps.sh installs it)");
        if (waitUntil([&] {
                return m_server.state() == QProcess::NotRunning || pactl({QStringLiteral("info")}).has_value();
            }) &&
            m_server.state() != QProcess::NotRunning)
            return QString();
        QFile log(m_dir.filePath(QStringLiteral("pulse.log")));
        log.open(QIODevice::ReadOnly);
        return QStringLiteral("pulseaudio does not answer: ") + QString::fromUtf8(log.readAll());
    }

    // What a client needs to reach this server (and no other).
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
        return env;
    }

    // What pactl prints for the arguments against this server; nothing when it failed.
    std::optional<QByteArray> pactl(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(clientEnvironment());
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }

    // Whether a client has a stream open on the sink.
    bool hasStream() const
    {
        const auto streams = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        return streams && !streams->trimmed().isEmpty();
    }

    // Whether a client has a stream on the sink and every such stream is paused (corked).
    bool streamsPaused() const
    {
        const auto streams = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        return streams && streams->contains("Corked: yes") && !streams->contains("Corked: no");
    }

    // Starts recording the sink's monitor; true once the server delivers to the recorder.
    bool startRecording()
    {
        m_recording = m_dir.filePath(QStringLiteral("monitor.raw"));
        QProcessEnvironment env = m_env;
        env.insert(clientEnvironment());
        m_recorder.setProcessEnvironment(env);
        m_recorder.setStandardOutputFile(m_recording);
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--device=test_sink.monitor"), QStringLiteral("--format=s16le"),
                          QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
                          QStringLiteral("--raw"), QStringLiteral("--latency-msec=10")});
        return m_recorder.waitForStarted(kPatienceMs) && waitUntil([&] { return recordedBytes() > 0; });
    }

    // How much the recorder has taken so far; a null sink's monitor delivers silence as it runs,
    // so this grows with the time that passes on the server.
    qint64 recordedBytes() const { return QFileInfo(m_recording).size(); }

    // Waits until the recorder has taken `milliseconds` more of the sink's sound.
    bool recordOn(int milliseconds)
    {
        const qint64 until = recordedBytes() + qint64(kRate) * 2 * milliseconds / 1000;
        return waitUntil([&] { return recordedBytes() >= until; });
    }

    // Stops the recorder and gives the samples it took.
    std::vector<std::int16_t> stopRecording()
    {
        std::vector<std::int16_t> samples;
        if (m_recorder.state() == QProcess::NotRunning)
            return samples;
        m_recorder.terminate();
        m_recorder.waitForFinished(5000);
        QFile raw(m_recording);
        if (raw.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = raw.readAll();
            samples.resize(static_cast<std::size_t>(bytes.size()) / 2);
            std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        }
        return samples;
    }

    // How many samples are louder than the threshold (silence on a null sink is exact zero).
    static int loudSamples(const std::vector<std::int16_t>& samples, int threshold = 1000)
    {
        int count = 0;
        for (const std::int16_t s : samples)
            count += std::abs(static_cast<int>(s)) > threshold ? 1 : 0;
        return count;
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QString m_recording;
    QProcessEnvironment m_env;
    QProcess m_server;
    QProcess m_recorder;
};

} // namespace calc::test
