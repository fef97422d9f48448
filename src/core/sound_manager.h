// Sounds shared by a play scene: overlapping effects, one loop, and the
// background-music object that outlives scene loads.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace lantern {

// Gives `object` a looping source for landing sounds, as props and areas with
// a loop flag do before their first frame: a new source is added, and the
// object's first source is the one set up (not playing on creation, looping,
// at `volume`) and returned.
engine::AudioSource* addLoopingSource(engine::GameObject& object, float volume);

class SoundManager : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> effectSource;
    engine::Ref<engine::AudioSource> loopSource;
    std::shared_ptr<const engine::AudioClip> buttonClick;

    static inline engine::Ref<SoundManager> instance;
    static void resetClassWideState() { instance = {}; }

    // Once, over whatever the effect source already plays.
    void PlayEffect(std::shared_ptr<const engine::AudioClip> x);
    // Replaces the loop that plays, from the start of `x`.
    void PlayLoop(std::shared_ptr<const engine::AudioClip> x);
    void StopLoop();

    // Plays `clip` once through the scene's sound manager, if there is one.
    static void playEffect(engine::World& world, std::shared_ptr<const engine::AudioClip> clip);

    void awake() override;

  private:
    engine::AudioSource* source(const engine::Ref<engine::AudioSource>& ref, const char* field);
};

// Marks the music object; the first one survives every scene load and the
// copies later scenes bring remove themselves.
class BgSoundController : public engine::Component {
  public:
    static inline engine::Ref<BgSoundController> instance;
    static BgSoundController* Instance() { return instance.get(); }
    static void resetClassWideState() { instance = {}; }

    void awake() override;
};

}  // namespace lantern
