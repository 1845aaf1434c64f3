#pragma once

#include <string>

namespace calc::sound {

// A wave-file player in a library of its own (the audio back end), loaded only when a sound is
// first needed: while the key sound is off, no audio library is mapped into the program.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Decodes a wave file into memory; empty on success, otherwise the decoder's reason. A file
    // that fails leaves the player without a file.
    virtual std::string open(const std::string& path) = 0;
    virtual bool isOpen() const = 0;
    // Whether the last sound is still sounding.
    virtual bool isPlaying() const = 0;
    // Starts the open file from its beginning and returns at once. Without an audio device it
    // plays nothing.
    virtual void play() = 0;
    // Ends the player's work before it is destroyed; false when a call to the audio server still
    // holds it (a server that never answers). The player must then not be destroyed, and the
    // program's end must not wait for the audio library, whose own exit work would wait too.
    virtual bool finish() { return true; }
};

// The back end library's one exported function: a new player, owned by the caller.
using CreateSoundPlayerFunction = SoundPlayer* (*)();
inline constexpr const char* kCreateSoundPlayerSymbol = "calc_create_sound_player";
// The back end library as the build names it; the system decides its file name.
inline constexpr const char* kSoundBackendName = "calc_sound";

} // namespace calc::sound
