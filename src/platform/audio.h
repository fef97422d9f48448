// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class AudioSystem {
  public:
    explicit AudioSystem(World& world) : world_(world) {}

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
