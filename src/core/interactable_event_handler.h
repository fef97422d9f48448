// Pouring while held: a prop with this reaction (a jug, a salt shaker, a
// watering can) tilts to a set angle when picked up, pours its particles and
// loops its sound, and turns back, stops pouring and stops the loop when let
// go. It follows the pick-up and release events of the prop on its own object.
#pragma once

#include <memory>

#include "platform/anim/particle_system.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class InteractableEventHandler : public engine::Component {
  public:
    // --- configured ------------------------------------------------------
    float rotationAngle = 0;  // degrees about the view axis while held (world)
    engine::Ref<engine::ParticleSystem> grainPS;
    std::shared_ptr<const engine::AudioClip> soundToPlay;

    // Picked up: tilt over 0.5 s, pour, loop the sound.
    void StartEffect();
    // Let go: back to the start angle over 0.2 s, stop pouring, stop the loop.
    void EndEffect();

    void checkSetup(engine::SetupCheck& check) const override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void tiltTo(float angle, float seconds);

    float initialAngle = 0;
    // Only one tilt runs at a time: a quick release must not be overtaken by
    // the pick-up's longer tilt still on its way.
    engine::TweenHandle tilt_;
};

}  // namespace lantern
