// Placeholder: filled in by its owner.
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class UiSystem {
  public:
    explicit UiSystem(World& world) : world_(world) {}
    void step(const FrameInput& frame);
    bool isOverElement(Vec2 screen) const;
    bool hasSelection() const;

  private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
