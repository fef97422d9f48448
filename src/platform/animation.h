// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class AnimationSystem {
  public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void step(float gameDelta);

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
