/*
 * Turns the bytes of a wave file into interleaved 16-bit samples. The reader loads the whole file
 * after checking its size, then the decoder walks the chunks, remembers where the format and the
 * data lie, checks the format and only then converts the samples one at a time. The output is
 * cleared first and filled last, so a failure leaves it empty and comes back as a text reason. The
 * helpers that read bytes and samples check no bounds; their callers do.
 */
#include "shell/sound/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace calc::sound {
namespace {

// The format tags of the wave format chunk that are read here.
constexpr std::uint16_t kTagPcm = 0x0001;
constexpr std::uint16_t kTagFloat = 0x0003;
constexpr std::uint16_t kTagALaw = 0x0006;
constexpr std::uint16_t kTagMuLaw = 0x0007;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// The extensible form names its sample format by a GUID whose first two bytes are the plain
// format's tag and whose other fourteen are always these.
// Far more than any click; a file larger than this is not read into memory.
constexpr std::uintmax_t kLargestFile = 64 * 1024 * 1024;

// The length is given because the text starts with a zero byte: measured as a C string it would be
// empty, and the comparison in readFormat would then accept everything.
constexpr std::string_view kSubFormatTail{"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14};

// Little-endian whatever the host's order: bytes 34 12 (hex) give 0x1234. Both bytes must exist.
// The unsigned casts keep a byte of 0x80 or more from spreading its sign over the other half.
std::uint16_t u16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at)
{
    // Widened before the shift, since a high half of 0x8000 or more would overflow a signed int.
    return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767, and louder values are cut to
// these. NaN is taken out first because the clamp lets it through and its conversion to an integer
// is undefined.
std::int16_t clampToInt16(double value)
{
    if (std::isnan(value))
        return 0;
    const double scaled = std::round(std::clamp(value, -1.0, 1.0) * 32767.0);
    return static_cast<std::int16_t>(scaled);
}

// G.711 expansion to 16 bits.
std::int16_t fromMuLaw(unsigned char code)
{
    code = static_cast<unsigned char>(~code);
    const int exponent = (code >> 4) & 0x07;
    const int mantissa = code & 0x0F;
    // The bias 0x84 is added before the shift and taken off after it. Code 0xFF inverts to 0 and
    // gives 0; code 0x00 inverts to 0xFF, so (120 + 132) << 7, less 132, is 32124, made negative
    // by the top bit.
    const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
    return static_cast<std::int16_t>(code & 0x80 ? -magnitude : magnitude);
}

std::int16_t fromALaw(unsigned char code)
{
    code ^= 0x55;
    const int exponent = (code >> 4) & 0x07;
    const int mantissa = code & 0x0F;
    int magnitude = (mantissa << 4) + 8;
    // Segment 0 has no leading bit and no shift. Code 0xAA becomes 0xFF after the XOR: 240 + 8 +
    // 256 = 504, shifted by 6, gives 32256. Here a set top bit means positive, the reverse of
    // mu-law after its inversion.
    if (exponent > 0)
        magnitude = (magnitude + 0x100) << (exponent - 1);
    return static_cast<std::int16_t>(code & 0x80 ? magnitude : -magnitude);
}

enum class Encoding
{
    Integer,
    Float,
    ALaw,
    MuLaw,
};

struct Format
{
    Encoding encoding = Encoding::Integer;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bytesPerSample = 0; // as stored (the container)
};

// The format chunk's body, or why it cannot be played.
std::string readFormat(std::string_view body, Format& format)
{
    if (body.size() < 16)
        return "the format chunk is too short";
    std::uint16_t tag = u16(body, 0);
    format.channels = u16(body, 2);
    format.rate = u32(body, 4);
    const std::uint16_t bits = u16(body, 14);
    if (tag == kTagExtensible) {
        // 40 bytes are the 16 plain ones, the 2-byte extension size and the 22 bytes it must at
        // least announce; the reads at 24 and 26 rely on this.
        if (body.size() < 40 || u16(body, 16) < 22)
            return "the extensible format chunk is too short";
        if (body.substr(26, kSubFormatTail.size()) != kSubFormatTail)
            return "unsupported sample format";
        // From here the extensible form is judged by the same rules as a plain one.
        tag = u16(body, 24);
    }
    if (format.channels == 0 || format.channels > kMaxWaveChannels)
        return "unsupported number of channels: " + std::to_string(format.channels);
    // A rate of 0 must not pass: the player divides by it to find the duration.
    if (format.rate == 0 || format.rate > kMaxWaveRate)
        return "unsupported sample rate: " + std::to_string(format.rate);
    // Rounded up to whole bytes: 12 bits take 2, 24 take 3. Zero bits give 0 here, but each
    // accepted encoding refuses that below, so decodeWave never divides by a zero frame size.
    format.bytesPerSample = static_cast<std::uint16_t>((bits + 7) / 8);
    switch (tag) {
    case kTagPcm:
        format.encoding = Encoding::Integer;
        if (bits == 0 || bits > 32)
            return "unsupported sample size: " + std::to_string(bits) + " bits";
        return {};
    case kTagFloat:
        format.encoding = Encoding::Float;
        if (bits != 32 && bits != 64)
            return "unsupported floating-point sample size: " + std::to_string(bits) + " bits";
        return {};
    case kTagALaw:
    case kTagMuLaw:
        format.encoding = tag == kTagALaw ? Encoding::ALaw : Encoding::MuLaw;
        if (bits != 8)
            return "unsupported companded sample size: " + std::to_string(bits) + " bits";
        return {};
    default:
        return "unsupported sample format";
    }
}

// One stored sample as a 16-bit one.
std::int16_t sampleAt(std::string_view data, std::size_t at, const Format& format)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[at + i]); };
    switch (format.encoding) {
    case Encoding::ALaw:
        return fromALaw(byte(0));
    case Encoding::MuLaw:
        return fromMuLaw(byte(0));
    case Encoding::Float:
        if (format.bytesPerSample == 4) {
            float value = 0;
            // Assembled as an integer and copied bit for bit, which needs no alignment of the
            // data.
            const std::uint32_t raw = u32(data, at);
            std::memcpy(&value, &raw, sizeof value);
            return clampToInt16(static_cast<double>(value));
        } else {
            double value = 0;
            const std::uint64_t raw =
                static_cast<std::uint64_t>(u32(data, at)) | static_cast<std::uint64_t>(u32(data, at + 4)) << 32;
            std::memcpy(&value, &raw, sizeof value);
            return clampToInt16(value);
        }
    case Encoding::Integer:
        break;
    }
    // Integers: 8 bits are unsigned, wider ones signed; the two most significant bytes are kept.
    if (format.bytesPerSample == 1)
        return static_cast<std::int16_t>((byte(0) - 128) * 256);
    // The last byte is the most significant: of a 24-bit sample bytes 2 and 1 are kept and byte 0
    // is dropped, without rounding.
    const std::size_t high = format.bytesPerSample - 1;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(high) << 8 | byte(high - 1)));
}

} // namespace

std::string decodeWave(std::string_view bytes, WaveSound& sound)
{
    sound = {};
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return "not a RIFF WAVE file";
    std::optional<std::string_view> formatBody;
    std::optional<std::string_view> data;
    // The chunks, each padded to an even size; the RIFF header's own size is often wrong and is
    // not relied on.
    std::size_t at = 12;
    // The position never passes the end, as sizes are cut to what is left, so the subtraction
    // cannot wrap. Chunks are only remembered here, which lets the data come before the format; of
    // duplicates the first counts.
    while (bytes.size() - at >= 8 && !(formatBody && data)) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t declared = u32(bytes, at + 4);
        at += 8;
        // A size beyond the file's end (a file cut short, or a stream writer's placeholder) takes
        // what there is.
        const std::size_t size = std::min<std::size_t>(declared, bytes.size() - at);
        const std::string_view body = bytes.substr(at, size);
        if (id == "fmt " && !formatBody)
            formatBody = body;
        else if (id == "data" && !data)
            data = body;
        at += size;
        if (size % 2 != 0 && at < bytes.size())
            ++at;
    }
    if (!formatBody)
        return "no format chunk";
    Format format;
    if (std::string reason = readFormat(*formatBody, format); !reason.empty())
        return reason;
    if (!data)
        return "no data chunk";
    const std::size_t frameBytes = std::size_t{format.channels} * format.bytesPerSample;
    // Rounds down to whole frames: 20 bytes of 24-bit stereo, 6 bytes a frame, give 3 frames and
    // leave 2 bytes unused.
    const std::size_t frames = data->size() / frameBytes;
    if (frames == 0)
        return "the file holds no sound";
    sound.samples.resize(frames * format.channels);
    for (std::size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = sampleAt(*data, i * format.bytesPerSample, format);
    sound.rate = format.rate;
    sound.channels = format.channels;
    return {};
}

std::string readWaveFile(const std::string& path, WaveSound& sound)
{
    sound = {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "the file cannot be opened";
    file.seekg(0, std::ios::end);
    // A failed seek or tell gives -1, which is refused before the cast below could make it a huge
    // size.
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kLargestFile)
        return size < 0 ? "the file cannot be read" : "the file is too large";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    // A short read counts as failure, so zeros left in the buffer are never decoded as sound. An
    // empty file passes here and is refused by decodeWave.
    if (!file.read(bytes.data(), size))
        return "the file cannot be read";
    return decodeWave(bytes, sound);
}

} // namespace calc::sound
