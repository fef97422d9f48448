// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class TweenManager {
  public:
    explicit TweenManager(World& world) : world_(world) {}
    void step(float gameDelta);

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
