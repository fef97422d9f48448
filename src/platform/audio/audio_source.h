// A sound player on a scene object: one main clip (played, looped, stopped)
// plus any number of overlapping one-shots. Playback itself lives in the
// AudioSystem, which tracks every voice and reports it to the event log.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;
    // Plays `clip` each time the source becomes enabled.
    bool playOnAwake = true;

    // Starts `clip` from the beginning, replacing what the main voice played.
    // Nothing happens without a clip or while the source is disabled.
    void play();
    // Silences the main voice and every one-shot of this source.
    void stop();
    // Plays `oneShot` once at volume × scale, over whatever already plays.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    // A main clip or one-shot is still sounding (a clip that does not loop
    // ends after its length, in unscaled time).
    bool isPlaying() const;
    // Also changes the volume of what plays now.
    void setVolume(float v);

    void onEnable() override;
    void onDisable() override;
    void engineDetach() override;

  private:
    std::uint64_t mainVoice_ = 0;
};

}  // namespace engine
