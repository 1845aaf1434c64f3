// The wave reader against files made here byte by byte: every sample format it reads gives the
// expected 16-bit samples, odd layouts are read as players read them, and anything else fails with
// a reason and without a crash.
#include "shell/sound/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace calc::sound {
namespace {

// Emits the lowest byte first and drops what lies above the given count: le(0x1234, 2) gives 34
// 12. The count must stay at 8 or below, since a shift by 64 bits or more is undefined.
std::string le(std::uint64_t value, int bytes)
{
    std::string out;
    // Each step shifts by one more byte, so byte i of the value becomes character i of the string.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The all-ones default stands for the body's own length; another value lets the size field
// disagree with the bytes that follow it.
std::string chunk(const std::string& id, const std::string& body, std::uint64_t declared = ~0ULL)
{
    // The size field counts the body alone, without the eight bytes of id and size or the padding
    // byte added below. For "junk" with "abc" it says 3, while twelve bytes are returned.
    std::string out = id + le(declared == ~0ULL ? body.size() : declared, 4) + body;
    if (body.size() % 2 != 0)
        out += '\0';
    return out;
}

// The sixteen bytes that begin every format chunk here. The frame size rounds the bits up to whole
// bytes: 24-bit mono gives 3, 4-bit ADPCM gives 1 and zero bits give 0.
std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const auto align = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    // The byte rate is multiplied in 64 bits and then cut to four bytes, so even the rate
    // 0xFFFFFFFF with 2-byte frames has a defined result, FE FF FF FF.
    return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(std::uint64_t{rate} * align, 4) + le(align, 2) + le(bits, 2);
}

// Builds a 40-byte body: the sixteen common bytes, the extension's size of 22, then valid bits
// (2), channel mask (4) and GUID (16). The real sample format is in the GUID's first two bytes,
// because the tag field itself holds 0xFFFE.
std::string extensibleBody(std::uint16_t subTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                           std::uint16_t validBits)
{
    // The length is given because the literal starts with zero bytes; without it the string would
    // end before its first character.
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return fmtBody(0xFFFE, channels, rate, bits) + le(22, 2) + le(validBits, 2) + le(channels == 2 ? 3 : 4, 4) +
           le(subTag, 2) + guidTail;
}

// The size in the header counts the four letters of "WAVE" and the chunks, but not "RIFF" and the
// size field. With no chunks it is 4 in a file of twelve bytes.
std::string riff(const std::string& chunks)
{
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// The plain layout, format first. Tests that need another order, extra chunks or a false size put
// the chunks together themselves.
std::string wave(const std::string& fmt, const std::string& data)
{
    return riff(chunk("fmt ", fmt) + chunk("data", data));
}

// Copies the values as they lie in memory, so the bytes have the order the file needs on a
// little-endian machine.
std::string floats(const std::vector<float>& values)
{
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

std::string doubles(const std::vector<double>& values)
{
    std::string out(values.size() * 8, '\0');
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// The samples are expected interleaved, one of each channel in turn, so their number is the frame
// count times the channels.
struct GoodCase
{
    const char* name;
    std::string bytes;
    std::uint16_t channels;
    std::uint32_t rate;
    std::vector<std::int16_t> samples;
};

// The layout rows vary what surrounds the samples. The LIST body has 8 + 4 + 5 = 17 bytes and so
// gets a padding byte, which the reader must step over to find "data". In the cut row the size
// claims 400 bytes but ten follow: two 4-byte stereo frames are kept and the last two bytes
// dropped.
TEST(WaveFile, EverySampleFormatDecodesToTheExpectedSamples)
{
    // Four values that include both ends of the 16-bit range; 0xFFFF must come back as -1. The
    // same eight bytes serve as four mono frames or two stereo frames.
    const std::string pcm16 = le(0x1234, 2) + le(0xFFFF, 2) + le(0x8000, 2) + le(0x7FFF, 2);
    // Unsigned 8-bit samples are centred on 128 and scaled by 256: 0x81 gives 256, 0xFF gives 127
    // * 256 = 32512. Wider integers lose their low bytes, so AA 34 12 becomes 0x1234. The
    // floating-point figures fit a clip to -1..1, a scale of 32767 and rounding: 0.5 gives 16383.5
    // and so 16384, 0.25 gives 8191.75 and so 8192, and -3.0 ends at -32767, not -32768.
    const std::vector<GoodCase> cases = {
        {"16-bit mono", wave(fmtBody(1, 1, 22050, 16), pcm16), 1, 22050, {0x1234, -1, -32768, 32767}},
        {"16-bit stereo", wave(fmtBody(1, 2, 44100, 16), pcm16), 2, 44100, {0x1234, -1, -32768, 32767}},
        {"8-bit unsigned",
         wave(fmtBody(1, 1, 8000, 8), std::string("\x80\x00\xFF\x81", 4)),
         1,
         8000,
         {0, -32768, 32512, 256}},
        {"24-bit keeps the two high bytes",
         wave(fmtBody(1, 1, 48000, 24), std::string("\xAA\x34\x12\x00\x00\x80\xFF\xFF\x7F", 9)),
         1,
         48000,
         {0x1234, -32768, 32767}},
        {"32-bit integer",
         wave(fmtBody(1, 1, 48000, 32), le(0x12345678, 4) + le(0x80000000, 4)),
         1,
         48000,
         {0x1234, -32768}},
        {"32-bit float, out of range clipped",
         wave(fmtBody(3, 1, 44100, 32), floats({0.5F, -1.0F, 2.0F, -3.0F})),
         1,
         44100,
         {16384, -32767, 32767, -32767}},
        {"64-bit float", wave(fmtBody(3, 1, 44100, 64), doubles({0.25, -0.5})), 1, 44100, {8192, -16384}},
        {"mu-law", wave(fmtBody(7, 1, 8000, 8), std::string("\xFF\x00\x80", 3)), 1, 8000, {0, -32124, 32124}},
        {"A-law", wave(fmtBody(6, 1, 8000, 8), std::string("\xD5\x55\xAA", 3)), 1, 8000, {8, -8, 32256}},
        {"extensible 16-bit", wave(extensibleBody(1, 2, 44100, 16, 16), pcm16), 2, 44100, {0x1234, -1, -32768, 32767}},
        {"extensible 24 valid bits in 32",
         wave(extensibleBody(1, 1, 96000, 32, 24), le(0x12345600, 4) + le(0xFFFFFF00, 4)),
         1,
         96000,
         {0x1234, -1}},
        {"extensible float", wave(extensibleBody(3, 1, 44100, 32, 32), floats({-0.25F})), 1, 44100, {-8192}},
        {"data before the format",
         riff(chunk("data", pcm16) + chunk("fmt ", fmtBody(1, 1, 22050, 16))),
         1,
         22050,
         {0x1234, -1, -32768, 32767}},
        {"a LIST chunk before the data",
         riff(chunk("fmt ", fmtBody(1, 1, 22050, 16)) + chunk("LIST", "INFOISFT" + le(5, 4) + std::string("tool", 5)) +
              chunk("data", pcm16)),
         1,
         22050,
         {0x1234, -1, -32768, 32767}},
        {"an odd-sized chunk padded to even",
         riff(chunk("fmt ", fmtBody(1, 1, 22050, 16)) + chunk("junk", "abc") + chunk("data", pcm16)),
         1,
         22050,
         {0x1234, -1, -32768, 32767}},
        {"an odd-sized format chunk with extra bytes",
         riff(chunk("fmt ", fmtBody(1, 1, 22050, 16) + std::string(3, '\0')) + chunk("data", pcm16)),
         1,
         22050,
         {0x1234, -1, -32768, 32767}},
        {"8-bit odd-sized data",
         riff(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("data", std::string("\x80\x90\xA0", 3)) +
              chunk("LIST", "tail")),
         1,
         8000,
         {0, 4096, 8192}},
        {"data cut short: whole frames only",
         riff(chunk("fmt ", fmtBody(1, 2, 44100, 16)) + "data" + le(400, 4) + pcm16 + "\x01\x02"),
         2,
         44100,
         {0x1234, -1, -32768, 32767}},
        {"a placeholder data size of a stream writer",
         riff(chunk("fmt ", fmtBody(1, 1, 22050, 16)) + "data" + le(0xFFFFFFFF, 4) + pcm16),
         1,
         22050,
         {0x1234, -1, -32768, 32767}},
        {"a wrong RIFF size",
         "RIFF" + le(3, 4) + "WAVE" + chunk("fmt ", fmtBody(1, 1, 22050, 16)) + chunk("data", pcm16),
         1,
         22050,
         {0x1234, -1, -32768, 32767}},
    };
    // Success is the empty reason. The checks are EXPECT with the row's name, so one failing row
    // does not hide those after it.
    for (const GoodCase& c : cases) {
        WaveSound sound;
        EXPECT_EQ(decodeWave(c.bytes, sound), "") << c.name;
        EXPECT_EQ(sound.channels, c.channels) << c.name;
        EXPECT_EQ(sound.rate, c.rate) << c.name;
        EXPECT_EQ(sound.samples, c.samples) << c.name;
        // A frame holds one sample for each channel: the four stereo samples make two frames.
        EXPECT_EQ(sound.frames(), c.samples.size() / c.channels) << c.name;
    }
}

struct BadCase
{
    const char* name;
    std::string bytes;
    const char* reason; // a part of the reason given
};

// Apart from the file's outer form, a row spoils one thing and keeps the rest plausible, so that
// the reason found is the one meant. Nine channels get 18 bytes, one whole 16-bit frame, and
// 48-bit mono gets 12 bytes, two whole samples.
TEST(WaveFile, WhatIsNoSoundFailsWithAReason)
{
    const std::string pcm16 = le(1, 2) + le(2, 2);
    // The cuts are counted from the layout. A format chunk's body starts at byte 20, so a file of
    // 30 bytes holds only ten of its sixteen. Fourteen bytes of body lack the bits field. Keeping
    // 39 of the 40 extensible bytes and adding "X" changes just the last byte of the GUID.
    const std::vector<BadCase> cases = {
        {"empty", "", "not a RIFF WAVE"},
        {"another RIFF form", "RIFF" + le(4, 4) + "AVI " + chunk("data", pcm16), "not a RIFF WAVE"},
        {"no RIFF header", "RIFX" + le(4, 4) + "WAVE", "not a RIFF WAVE"},
        {"no chunks", riff(""), "no format chunk"},
        {"no format", riff(chunk("data", pcm16)), "no format chunk"},
        {"no data", riff(chunk("fmt ", fmtBody(1, 1, 22050, 16))), "no data chunk"},
        {"empty data", wave(fmtBody(1, 1, 22050, 16), ""), "holds no sound"},
        {"less than one frame", wave(fmtBody(1, 2, 22050, 16), "\x01\x02"), "holds no sound"},
        {"a short format chunk", wave(fmtBody(1, 1, 22050, 16).substr(0, 14), pcm16), "format chunk is too short"},
        {"a format chunk cut by the file's end", riff(chunk("fmt ", fmtBody(1, 1, 22050, 16))).substr(0, 30),
         "format chunk is too short"},
        {"zero channels", wave(fmtBody(1, 0, 22050, 16), pcm16), "number of channels: 0"},
        {"too many channels", wave(fmtBody(1, 9, 22050, 16), std::string(18, '\0')), "number of channels: 9"},
        {"zero rate", wave(fmtBody(1, 1, 0, 16), pcm16), "sample rate: 0"},
        {"a huge rate", wave(fmtBody(1, 1, 0xFFFFFFFF, 16), pcm16), "sample rate"},
        {"zero bits", wave(fmtBody(1, 1, 22050, 0), pcm16), "sample size: 0"},
        {"48-bit integers", wave(fmtBody(1, 1, 22050, 48), std::string(12, '\0')), "sample size: 48"},
        {"16-bit float", wave(fmtBody(3, 1, 22050, 16), pcm16), "floating-point sample size: 16"},
        {"16-bit mu-law", wave(fmtBody(7, 1, 8000, 16), pcm16), "companded sample size: 16"},
        {"ADPCM", wave(fmtBody(2, 1, 22050, 4), pcm16), "unsupported sample format"},
        {"MPEG", wave(fmtBody(0x55, 1, 22050, 0), pcm16), "unsupported sample format"},
        {"extensible without its extension", wave(fmtBody(0xFFFE, 1, 22050, 16), pcm16),
         "extensible format chunk is too short"},
        {"extensible with another GUID", wave(extensibleBody(1, 1, 22050, 16, 16).substr(0, 39) + "X", pcm16),
         "unsupported sample format"},
        {"extensible ADPCM", wave(extensibleBody(2, 1, 22050, 16, 16), pcm16), "unsupported sample format"},
    };
    for (const BadCase& c : cases) {
        WaveSound sound;
        // Filled beforehand, so the check below proves that a failed read empties the samples and
        // does not merely leave them alone.
        sound.samples = {1, 2, 3};
        const std::string reason = decodeWave(c.bytes, sound);
        // Looks for a part of the text. A file wrongly accepted gives an empty reason, in which no
        // expected part can be found.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_TRUE(sound.samples.empty()) << c.name;
    }
}

// Whatever the bytes, the reader ends with either a reason or a sound whose figures hold; the
// files above cut at every length and with bytes changed at random.
TEST(WaveFile, NoByteSequenceBreaksTheReader)
{
    // The seeds differ in layout and sample size: stereo integers, an extensible float far out of
    // range, data before its format with 3 channels of 3 bytes in exactly one 9-byte frame, and
    // seven mu-law bytes that need padding.
    const std::vector<std::string> seeds = {
        wave(fmtBody(1, 2, 44100, 16), std::string(64, '\x11')),
        wave(extensibleBody(3, 1, 44100, 32, 32), floats({0.5F, -0.5F, 1e30F})),
        riff(chunk("LIST", "INFO") + chunk("data", std::string(9, '\x7F')) + chunk("fmt ", fmtBody(1, 3, 8000, 24))),
        wave(fmtBody(7, 1, 8000, 8), "abcdefg"),
    };
    // Accepts either outcome but no mixture: a reason must come with no samples, and an empty
    // reason with at least one whole frame and figures within the reader's limits.
    const auto holds = [](const std::string& bytes) {
        WaveSound sound;
        const std::string reason = decodeWave(bytes, sound);
        if (!reason.empty())
            return sound.samples.empty();
        // A sample takes at least one byte of the file in every format read here, so more samples
        // than bytes would mean that data was invented or read past the end.
        return sound.channels >= 1 && sound.channels <= kMaxWaveChannels && sound.rate >= 1 &&
               sound.rate <= kMaxWaveRate && !sound.samples.empty() && sound.samples.size() % sound.channels == 0 &&
               sound.samples.size() <= bytes.size();
    };
    // A fixed seed gives the same changes on each run, so a round named in a failure can be
    // repeated.
    std::mt19937 random(20261218);
    for (const std::string& seed : seeds) {
        // Runs from the empty file up to and including the uncut seed.
        for (std::size_t length = 0; length <= seed.size(); ++length)
            EXPECT_TRUE(holds(seed.substr(0, length))) << "cut at " << length;
        for (int round = 0; round < 2000; ++round) {
            // Each round starts from the intact seed, so damage does not pile up and the files
            // stay close to readable ones.
            std::string bytes = seed;
            // One to four writes; two may hit the same byte, and a new value may equal the old
            // one.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
            // ASSERT stops at the first bad round, where EXPECT could repeat one fault thousands
            // of times.
            ASSERT_TRUE(holds(bytes)) << "round " << round;
        }
    }
}

} // namespace
} // namespace calc::sound
