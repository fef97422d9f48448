// Sound: the voices that audio sources start, the backend that makes them
// audible, and the "audio.play" / "audio.stop" records in the event log
// ("<object path>: <clip name>", at the unscaled time of the frame).
//
// The backend makes the voices audible (audio_backend.h): a world starts with
// one that only records (backend/headless/), so headless runs and tests stay
// silent and repeatable; the desktop plugs a real mixer in with setBackend. Voice lengths are
// tracked here, on the unscaled clock, so a pause of game time does not hold sounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/fwd.h"
#include "platform/base/math.h"
#include "platform/scene/fwd.h"

namespace engine {

class AudioSystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Looping voices that still play move over to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Voices still sounding, of every source.
    int playingCount() const;

    // --- used by AudioSource ------------------------------------------------
    // `scale` multiplies the source's volume (1 for its main clip).
    std::uint64_t startVoice(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
                             bool loop, float scale);
    // Returns whether the voice was still sounding.
    bool stopVoice(std::uint64_t voice);
    void stopAll(const AudioSource& source);
    bool isSounding(std::uint64_t voice) const;
    bool anySounding(const AudioSource& source) const;
    // Applies the source's current volume to its voices.
    void volumeChanged(const AudioSource& source);

  private:
    struct Voice {
        std::uint64_t source = 0;  // component id
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float scale = 1;
        double endsAt = 0;  // unscaled; looping voices never end
        std::string label;  // "<object path>: <clip name>"
    };
    double now() const;
    bool sounding(const Voice& v) const;
    void prune();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::uint64_t, Voice> voices_;  // by voice id: start order
    std::uint64_t nextVoice_ = 1;
};

// Registers "AudioSource".
void registerAudioTypes(TypeRegistry& r);

}  // namespace engine
