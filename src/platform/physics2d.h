// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class Physics2D {
  public:
    explicit Physics2D(World& world) : world_(world) {}
    void dispatchPointer();

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
