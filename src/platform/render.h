// Placeholder: filled in by its owner (rendering model, camera, draw list).
#pragma once

#include "platform/frame_input.h"
#include "platform/math.h"

namespace engine {

class World;

class RenderSystem {
public:
    explicit RenderSystem(World& world) : world_(world) {}
    // Screen pixels (origin bottom-left) to a world point with z = 0, through
    // the main camera, and back.
    Vec3 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world) const;

private:
    World& world_;
};

}  // namespace engine
