// An on/off prop that is tapped, not dragged: a lamp, a tap, a television. A
// press switches a set of objects on or off (object mode), or starts and
// stops particle effects with their sound (particle mode), either until the
// next press (loop) or once per press (one-shot). It reacts to the engine's
// press and release on its own 2D collider and holds the camera still while
// pressed.
#pragma once

#include <memory>
#include <vector>

#include "core/pressed_prop.h"
#include "core/savable.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace lantern {

class SwitcherObject : public PressedProp<SavableSwitcher> {
  public:
    // --- configured ------------------------------------------------------
    bool isParticleSystemBased = false;
    std::vector<engine::Ref<engine::GameObject>> arrayOfToTurnOn;
    std::vector<engine::Ref<engine::ParticleSystem>> arrayOfParticleSystems;
    bool isParticleLoopBased = true;
    // Object mode: played once per press. Particle mode: the sound that runs
    // with the effects.
    std::shared_ptr<const engine::AudioClip> tappingSound;
    // touchCount (SavableSwitcher): set, the next press switches on.

    // A full press (sounds included) without the pan lock, which belongs to
    // the finger: a tap takes it around this, a restore's replay leaves it be.
    void Press() override;

    engine::AudioSource* audioSource() const { return audioSourceObject.get(); }

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;

  protected:
    void pressed() override { Press(); }

  private:
    void prepare();
    void switchObjects();
    void switchParticlesOn();
    void switchParticlesOff();
    // One-shot mode: the sound stops after the first effect's duration.
    engine::Routine silenceAfter(double seconds);

    engine::Ref<engine::AudioSource> audioSourceObject;
    bool prepared_ = false;
};

}  // namespace lantern
