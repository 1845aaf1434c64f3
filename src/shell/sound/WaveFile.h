#pragma once

// A reader of wave files as key clicks come: RIFF/WAVE with integer samples of 8, 16, 24 or 32
// bits, floating-point samples of 32 or 64 bits, A-law and mu-law, plain or in the extensible
// form, any chunk order. The samples come out as 16-bit integers, the form every audio back end
// plays. No Qt: the audio back ends and the tests use it as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc::sound {

struct WaveSound
{
    std::vector<std::int16_t> samples; // the channels' samples interleaved, frame by frame
    std::uint32_t rate = 0;            // frames a second
    std::uint16_t channels = 0;

    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// The most channels a wave file may have here.
inline constexpr std::uint16_t kMaxWaveChannels = 8;
// The highest frame rate taken (the audio servers' own limit).
inline constexpr std::uint32_t kMaxWaveRate = 384000;

// Decodes a whole wave file held in `bytes` into `sound`. Empty on success, otherwise why the
// bytes are no sound (in English, for the message that names the file). Data cut short is decoded
// as far as it goes, in whole frames.
std::string decodeWave(std::string_view bytes, WaveSound& sound);

// Reads and decodes the wave file at `path` (in the system's narrow encoding, as the audio back
// ends are given it); empty on success, otherwise why not.
std::string readWaveFile(const std::string& path, WaveSound& sound);

} // namespace calc::sound
