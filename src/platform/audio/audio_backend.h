// What a sound backend provides: start a voice, stop it, change its volume.
// The desktop's mixer (backend/sdl/sdl_audio.h) and the recording stand-in of
// tests and headless runs (backend/headless/) implement it.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // `voice` is unique for the life of the system; a voice that does not loop
    // ends by itself, and stop may still be called for it afterwards.
    virtual void play(std::uint64_t voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(std::uint64_t voice) = 0;
    virtual void setVolume(std::uint64_t voice, float volume) {
        (void)voice;
        (void)volume;
    }
};

// Plays nothing: what a system has until a backend is plugged in.
class SilentAudioBackend final : public AudioBackend {
  public:
    void play(std::uint64_t, const AudioClip&, bool, float) override {}
    void stop(std::uint64_t) override {}
};

}  // namespace engine
