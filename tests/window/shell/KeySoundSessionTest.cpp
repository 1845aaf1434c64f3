// The key sound of the real program against a private PulseAudio server with a null sink: what
// the sink's monitor records is what the program played. With the sound off, no audio library is
// even mapped into the program; with it on, none is until the user comes to the window, and the
// program sleeps between clicks.
#include "face/geometry/HitMap.h"
#include "support/PulseServer.h"
#include "support/RealProgramFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace calc {
namespace {

using test::PulseServer;
using test::waitUntil;
using test::xdotool;

// A mono 16-bit wave file of a square wave: every sample is loud, so the loud samples recorded
// measure how long it sounded.
void writeSquareWave(const QString& path, int milliseconds)
{
    const int rate = 22050;
    const int frames = rate * milliseconds / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = (i / 25) % 2 ? 12000 : -12000;
    const auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path.toStdString(), std::ios::binary);
    const auto data = static_cast<std::uint32_t>(frames * 2);
    out.write("RIFF", 4);
    u32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

class KeySoundSession : public test::RealProgramFixture
{
protected:
    KeySoundSession() { m_launchInSetUp = false; }

    void SetUp() override
    {
        test::RealProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString problem = m_pulse.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    void startWith(const char* sound, const char* file, const std::string& moreSettings = {})
    {
        QFile ini(m_folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        QTextStream(&ini) << "[Settings]\r\nSound=" << sound << "\r\nFileSound=" << file << "\r\n"
                          << QString::fromStdString(moreSettings);
        ini.close();
        // The pointer away from where the window opens: the hover look then has nothing to follow
        // while the start is waited out.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("1000")});
        ASSERT_NO_FATAL_FAILURE(launch(m_pulse.clientEnvironment()));
        ASSERT_NO_FATAL_FAILURE(moveAside());
    }

    // Clicks the keys `gapMs` apart in one run of xdotool, so that the gap is the tool's own.
    void clickKeysApart(const std::vector<std::string>& keys, int gapMs)
    {
        QStringList args;
        const QPoint at = origin();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto p = face::gridPointOf(keyFromName(keys[i]).value(), 266, 479);
            ASSERT_TRUE(p.has_value());
            if (i > 0)
                args << QStringLiteral("sleep") << QString::number(gapMs / 1000.0, 'f', 3);
            args << QStringLiteral("mousemove") << QString::number(at.x() + p->x) << QString::number(at.y() + p->y)
                 << QStringLiteral("click") << QStringLiteral("1");
        }
        xdotool(args);
    }

    // The sink's sound around the action, and `tailMs` of it after the action (the first click
    // opens the program's stream, which takes a moment).
    std::vector<std::int16_t> record(const std::function<void()>& action, int tailMs = 1500)
    {
        EXPECT_TRUE(m_pulse.startRecording()) << "the recorder took nothing";
        EXPECT_TRUE(m_pulse.recordOn(300));
        action();
        EXPECT_TRUE(m_pulse.recordOn(tailMs));
        return m_pulse.stopRecording();
    }

    QString maps() { return m_copy->maps(); }

    // The audio libraries mapped into the program, by the names they are looked for with.
    QStringList audioLibrariesMapped(bool withSvg = false)
    {
        QStringList libraries{QStringLiteral("libcalc_sound"), QStringLiteral("libQt6Multimedia"),
                              QStringLiteral("libpulse"), QStringLiteral("libsndfile"), QStringLiteral("libasound")};
        if (withSvg)
            libraries << QStringLiteral("libQt6Svg");
        const QString mapped = maps();
        EXPECT_FALSE(mapped.isEmpty());
        QStringList found;
        for (const QString& library : libraries)
            if (mapped.contains(library))
                found << library;
        return found;
    }

    // The pointer brought over the "5" key: the user's first touch, which opens the stream.
    void comeToTheWindow()
    {
        ASSERT_NO_FATAL_FAILURE(pointAt(QPoint(133, 250)));
        EXPECT_TRUE(waitUntil([this] { return m_pulse.hasStream(); })) << "no stream ready before the first click";
    }

    PulseServer m_pulse;
};

TEST_F(KeySoundSession, AKeyPressPlaysTheShippedClick)
{
    ASSERT_NO_FATAL_FAILURE(startWith("1", "Button1.wav"));
    // A program nobody has come to yet holds no audio library and no stream.
    EXPECT_EQ(audioLibrariesMapped(), QStringList()) << "the audio stack was loaded before the user came";
    EXPECT_FALSE(m_pulse.hasStream());
    // The pointer coming to the face opens the stream, so that the key does not wait for it.
    ASSERT_NO_FATAL_FAILURE(comeToTheWindow());
    const auto samples = record([this] { clickKeysApart({"5"}, 0); });
    EXPECT_GT(PulseServer::loudSamples(samples, 300), PulseServer::kRate / 1000 * 5)
        << "less than 5 ms of sound on the sink, of " << samples.size() << " samples recorded";
    EXPECT_TRUE(maps().contains(QStringLiteral("libcalc_sound")));
}

// A first key from the keyboard, with the pointer never over the window, loads the audio stack
// itself: its click sounds once the stream is up.
TEST_F(KeySoundSession, AFirstKeyFromTheKeyboardIsHeard)
{
    ASSERT_NO_FATAL_FAILURE(startWith("1", "Button1.wav"));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    EXPECT_EQ(audioLibrariesMapped(), QStringList());
    const auto samples = record([this] { xdotool({QStringLiteral("key"), QStringLiteral("5")}); });
    EXPECT_GT(PulseServer::loudSamples(samples, 300), PulseServer::kRate / 1000 * 5)
        << "the first key's click was not heard, of " << samples.size() << " samples recorded";
    EXPECT_TRUE(m_pulse.hasStream());
}

TEST_F(KeySoundSession, ASecondKeyWhileTheSoundPlaysMakesNoSoundOfItsOwn)
{
    writeSquareWave(m_folder.programDir() + QStringLiteral("/Sys/Sound/Long.wav"), 200);
    ASSERT_NO_FATAL_FAILURE(startWith("1", "Long.wav"));
    ASSERT_NO_FATAL_FAILURE(comeToTheWindow());
    const auto samples = record([this] { clickKeysApart({"1", "2"}, 50); });
    const int expected = PulseServer::kRate / 5; // 200 ms
    const int loud = PulseServer::loudSamples(samples);
    // A restarted or a second sound would sound 250 ms or longer.
    EXPECT_GT(loud, expected * 8 / 10);
    EXPECT_LT(loud, expected * 115 / 100);
}

// Between clicks the stream is held but stopped: once the server has suspended its idle sink, as a
// desktop's does, nothing wakes the program, also with the hover look waiting for the pointer; the
// next click sounds again.
TEST_F(KeySoundSession, AfterAClickTheProgramSleepsUntilTheNextKey)
{
    ASSERT_NO_FATAL_FAILURE(startWith("1", "Button1.wav", "Alpha=1\r\nAlphaValue=50\r\nNoAlphaMouse=1\r\n"));
    ASSERT_NO_FATAL_FAILURE(comeToTheWindow());
    const auto first = record([this] { clickKeysApart({"5"}, 0); });
    EXPECT_GT(PulseServer::loudSamples(first, 300), PulseServer::kRate / 1000 * 5) << "the first click was not heard";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("1000")}); // away from the window
    // Ten seconds on end without a wake-up; the bound leaves room for a slow machine.
    EXPECT_TRUE(m_copy->waitUntilQuiet(10000, 60000)) << "the program kept waking up after the click";
    EXPECT_TRUE(m_pulse.hasStream()) << "the stream was closed, not suspended";

    pointAt(QPoint(133, 250));
    const auto second = record([this] { clickKeysApart({"6"}, 0); });
    EXPECT_GT(PulseServer::loudSamples(second, 300), PulseServer::kRate / 1000 * 5)
        << "the click after the pause was not heard";
}

// A click shorter than the stream's buffer (some 20 ms) starts all the same.
TEST_F(KeySoundSession, AClickShorterThanTheBufferIsHeard)
{
    writeSquareWave(m_folder.programDir() + QStringLiteral("/Sys/Sound/Short.wav"), 8);
    ASSERT_NO_FATAL_FAILURE(startWith("1", "Short.wav"));
    ASSERT_NO_FATAL_FAILURE(comeToTheWindow());
    const auto samples = record([this] { clickKeysApart({"5"}, 0); });
    const int loud = PulseServer::loudSamples(samples);
    // The server may take a few milliseconds off the start of a sound it starts at once (up to 5
    // of the 8 seen on a busy machine): heard at all is what counts here.
    EXPECT_GT(loud, PulseServer::kRate / 1000 * 1) << "not even 1 ms of an 8 ms click was heard: " << loud;
    EXPECT_LT(loud, PulseServer::kRate / 1000 * 10) << "the click sounded longer than itself";
}

// Once a click has played its stream is paused, so that neither the program nor the server runs
// for it. The bound is far below the half minute after which the client library gives up waiting
// for an answer of the server (a stream paused only then keeps both awake that long).
TEST_F(KeySoundSession, TheStreamIsPausedOnceTheClickHasPlayed)
{
    ASSERT_NO_FATAL_FAILURE(startWith("1", "Button1.wav"));
    ASSERT_NO_FATAL_FAILURE(comeToTheWindow());
    const auto samples = record([this] { clickKeysApart({"5"}, 0); });
    EXPECT_GT(PulseServer::loudSamples(samples, 300), PulseServer::kRate / 1000 * 5) << "the click was not heard";
    EXPECT_TRUE(waitUntil([this] { return m_pulse.streamsPaused(); }, 10000))
        << "the stream still runs after the click";
}

TEST_F(KeySoundSession, WithTheSoundOffNothingPlaysAndNoAudioLibraryIsMapped)
{
    ASSERT_NO_FATAL_FAILURE(startWith("0", "Button1.wav"));
    pointAt(QPoint(133, 250));
    const auto samples = record([this] { clickKeysApart({"5", "6"}, 100); });
    EXPECT_EQ(PulseServer::loudSamples(samples, 0), 0);
    // Nor is the SVG module, which only a face drawn at run time needs.
    EXPECT_EQ(audioLibrariesMapped(true), QStringList());
}

TEST_F(KeySoundSession, WithoutAnAudioServerTheProgramStaysSilentAndWorks)
{
    QFile ini(m_folder.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    QTextStream(&ini) << "[Settings]\r\nSound=1\r\nFileSound=Button1.wav\r\n";
    ini.close();
    QProcessEnvironment noServer;
    m_goesQuiet = false;
    noServer.insert(QStringLiteral("PULSE_SERVER"),
                    QStringLiteral("unix:") + m_folder.scratchPath() + QStringLiteral("/no-such-server"));
    ASSERT_NO_FATAL_FAILURE(launch(noServer));
    ASSERT_NO_FATAL_FAILURE(moveAside());
    clickKeys("2 + 3 =");
    EXPECT_EQ(endAndReadLog(SIGTERM), QByteArray("2 + 3 =\xA0"
                                                 "5\r\n"
                                                 "\r\n"));
}

// A server that takes the connection and never answers holds neither the window, nor a key, nor
// the program's end: the sound stays silent.
TEST_F(KeySoundSession, AFrozenAudioServerHoldsNeitherTheWindowNorTheKeys)
{
    const QString socket = m_folder.scratchPath() + QStringLiteral("/frozen.sock");
    QProcess frozen;
    frozen.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                             QStringLiteral("import socket, sys\n"
                                                            "s = socket.socket(socket.AF_UNIX)\n"
                                                            "s.bind(sys.argv[1])\n"
                                                            "s.listen(8)\n"
                                                            "held = []\n"
                                                            "while True: held.append(s.accept())\n"),
                                             socket});
    ASSERT_TRUE(frozen.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(socket); })) << "the frozen server did not listen";

    QFile ini(m_folder.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    QTextStream(&ini) << "[Settings]\r\nSound=1\r\nFileSound=Button1.wav\r\n";
    ini.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    m_goesQuiet = false;
    QElapsedTimer mapped;
    mapped.start();
    ASSERT_NO_FATAL_FAILURE(launch(env));
    // The server's own client gives up after half a minute: a window held by it comes that late.
    EXPECT_LT(mapped.elapsed(), 8000) << "the window waited for the audio server";
    ASSERT_NO_FATAL_FAILURE(moveAside());
    clickKeys("2 + 3 =");
    QElapsedTimer ended;
    ended.start();
    EXPECT_EQ(endAndReadLog(SIGTERM), QByteArray("2 + 3 =\xA0"
                                                 "5\r\n"
                                                 "\r\n"));
    EXPECT_LT(ended.elapsed(), 5000) << "the end waited for the audio server";
    frozen.kill();
    frozen.waitForFinished(5000);
}

} // namespace
} // namespace calc
