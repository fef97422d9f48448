// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class SceneManager {
  public:
    explicit SceneManager(World& world) : world_(world) {}
    void applyPending();

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
