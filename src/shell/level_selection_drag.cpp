/*
 * The press stores how far the strip lies from the finger's world point, and each drag report adds
 * that offset back before clamping, so the strip keeps its distance instead of jumping to the
 * finger.
 */
#include "shell/level_selection_drag.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace lantern {

engine::Vec3 levelSelectionDrag::fingerWorldPoint() {
    engine::Vec3 p = world().render().screenToWorld(world().input().pointerPosition());
    p.z = screenPoint.z;
    return p;
}

void levelSelectionDrag::onPointerDown() {
    offset = transform().position() - fingerWorldPoint();
    ActionDownEvent.raise();
}

void levelSelectionDrag::onPointerDrag() {
    // With an offset of -10, a finger at x 3 puts the strip at -7, while one at 12 gives 2, which
    // is held at 0.
    const engine::Vec3 q = fingerWorldPoint() + offset;
    // Lower limit first, then upper, as every range in the game.
    const float x = std::min(std::max(q.x, kLeftmostX), kRightmostX);
    transform().setPosition({x, 0, 0});
    ActionMoveEvent.raise();
}

void levelSelectionDrag::onPointerUp() {
    ActionUpEvent.raise();
}

}  // namespace lantern
