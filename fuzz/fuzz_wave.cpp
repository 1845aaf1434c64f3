// The key sound's wave file as anyone may have made it: the reader ends with either a reason or a
// sound whose figures hold, and never reads past the bytes it was given.
#include "Check.h"
#include "shell/sound/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sound::WaveSound wave;
    const std::string reason = sound::decodeWave(std::string_view(reinterpret_cast<const char*>(data), size), wave);
    if (!reason.empty()) {
        fuzz::check(wave.samples.empty(), "a file that fails gives no samples");
        return 0;
    }
    fuzz::check(wave.channels >= 1 && wave.channels <= sound::kMaxWaveChannels, "a sound has 1 to 8 channels");
    fuzz::check(wave.rate >= 1 && wave.rate <= sound::kMaxWaveRate, "a sound has a playable rate");
    fuzz::check(!wave.samples.empty() && wave.samples.size() % wave.channels == 0, "a sound has whole frames");
    fuzz::check(wave.samples.size() <= size, "every sample comes from a byte of the file");
    return 0;
}
