// A sound backend for tests and headless runs: it makes no sound and
// remembers every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
  public:
    struct Call {
        enum class Kind { Play, Stop, Volume } kind = Kind::Play;
        std::uint64_t voice = 0;
        std::string clip;  // Play only
        bool loop = false;
        float volume = 0;
    };
    void play(std::uint64_t voice, const AudioClip& clip, bool loop, float volume) override {
        calls.push_back({Call::Kind::Play, voice, clip.name, loop, volume});
    }
    void stop(std::uint64_t voice) override {
        calls.push_back({Call::Kind::Stop, voice, {}, false, 0});
    }
    void setVolume(std::uint64_t voice, float volume) override {
        calls.push_back({Call::Kind::Volume, voice, {}, false, volume});
    }
    std::vector<Call> calls;
};

}  // namespace engine
