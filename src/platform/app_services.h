// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class AppServices {
  public:
    explicit AppServices(World& world) : world_(world) {}
    void pollWeb();

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
