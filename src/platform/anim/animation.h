// Animators and particle systems, stepped once per frame on game time after
// the tweens (animation events fire in this step).
//
// Timing follows the game clock as routines and tweens do: a state played or
// a particle system started during a frame, before this step, is at time 0 in
// that frame's step; one started later first advances in the next frame.
//
// Colour tracks reach the sprite renderer through a hook that the render
// module installs (setColorApplier); without it they are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/anim/fwd.h"
#include "platform/base/math.h"
#include "platform/scene/fwd.h"

namespace engine {

class AnimationSystem {
  public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void step(float gameDelta);

    using ColorApplier = std::function<void(GameObject&, Color)>;
    void setColorApplier(ColorApplier apply) { colorApplier_ = std::move(apply); }
    const ColorApplier& colorApplier() const { return colorApplier_; }

    // Particle systems on active objects, in the order they joined (for drawing).
    std::vector<ParticleSystem*> particleSystems() const;

    // --- used by the components -------------------------------------------
    void add(Animator& a);
    void remove(Animator& a);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    // Something started now is at time 0 in this frame's step (see above).
    bool startsThisStep() const;

  private:
    World& world_;
    std::vector<std::uint64_t> animators_;
    std::vector<std::uint64_t> particles_;
    ColorApplier colorApplier_;
    std::uint64_t lastStepFrame_ = 0;
    bool stepping_ = false;
};

// Registers "Animator" and "ParticleSystem".
void registerAnimationTypes(TypeRegistry& r);

}  // namespace engine
