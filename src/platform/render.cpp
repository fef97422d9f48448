/*
 * Converts between screen pixels and world units for a fixed view centred on the world origin and
 * 10 units tall, reading the current screen size in both directions so that each undoes the other.
 */
#include "platform/render.h"

#include "platform/input.h"
#include "platform/world.h"

namespace engine {

namespace {
// Until a main camera exists: centred at the origin, 5 units half-height.
constexpr float kDefaultOrthoSize = 5;
}  // namespace

Vec3 RenderSystem::screenToWorld(Vec2 screen) const {
    const Input& in = world_.input();
    float h = static_cast<float>(in.screenHeight()), w = static_cast<float>(in.screenWidth());
    float unitsPerPixel = 2 * kDefaultOrthoSize / h;
    // At 800 by 600, pixel (400, 600) becomes (0, 5).
    return {(screen.x - w / 2) * unitsPerPixel, (screen.y - h / 2) * unitsPerPixel, 0};
}

Vec2 RenderSystem::worldToScreen(Vec3 p) const {
    const Input& in = world_.input();
    float h = static_cast<float>(in.screenHeight()), w = static_cast<float>(in.screenWidth());
    float pixelsPerUnit = h / (2 * kDefaultOrthoSize);
    return {p.x * pixelsPerUnit + w / 2, p.y * pixelsPerUnit + h / 2};
}

}  // namespace engine
