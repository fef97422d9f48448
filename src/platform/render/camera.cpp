/*
 * Fits a view of a given aspect into the screen and maps points between the two.
 * letterboxViewport() yields the pixel rectangle, ViewMapping scales through it in both
 * directions, and Camera supplies the aspect and registers itself with the renderer while
 * attached.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace engine {

ScreenRect letterboxViewport(int screenWidth, int screenHeight, float aspect) {
    const int w = std::max(screenWidth, 0), h = std::max(screenHeight, 0);
    ScreenRect full{0, 0, static_cast<float>(w), static_cast<float>(h)};
    // Written as !(aspect > 0) so that NaN is rejected too.
    if (w == 0 || h == 0 || !(aspect > 0) || !std::isfinite(aspect))
        return full;
    // At 1920 by 1080 with aspect 4:3, fitWidth is 1440, leaving bars of 240 on each side.
    const int fitWidth = static_cast<int>(std::lround(static_cast<double>(h) * aspect));
    if (fitWidth < w) {  // wider screen: bars left and right
        return {static_cast<float>((w - fitWidth) / 2), 0, static_cast<float>(fitWidth),
                static_cast<float>(h)};
    }
    const int fitHeight = static_cast<int>(std::lround(static_cast<double>(w) / aspect));
    if (fitHeight < h) {  // taller screen: bars top and bottom
        return {0, static_cast<float>((h - fitHeight) / 2), static_cast<float>(w),
                static_cast<float>(fitHeight)};
    }
    return full;
}

Vec3 ViewMapping::toWorld(Vec2 screen) const {
    if (viewport.width <= 0 || viewport.height <= 0)
        return {center.x, center.y, 0};
    // u and v run from -0.5 to 0.5 across the viewport. With halfHeight 5 and aspect 2, the right
    // edge lies 10 units from the centre.
    const float u = (screen.x - viewport.x) / viewport.width - 0.5f;
    const float v = (screen.y - viewport.y) / viewport.height - 0.5f;
    return {center.x + u * 2 * halfHeight * aspect, center.y + v * 2 * halfHeight, 0};
}

Vec2 ViewMapping::toScreen(Vec3 world) const {
    // Avoids dividing by zero; a view without size maps everything to the viewport's middle.
    if (halfHeight == 0 || aspect == 0)
        return {viewport.x + viewport.width / 2, viewport.y + viewport.height / 2};
    const float u = (world.x - center.x) / (2 * halfHeight * aspect) + 0.5f;
    const float v = (world.y - center.y) / (2 * halfHeight) + 0.5f;
    return {viewport.x + u * viewport.width, viewport.y + v * viewport.height};
}

// A positive fixedAspect wins; otherwise the screen's shape decides, with 1 while it has no size.
float Camera::aspect() const {
    if (fixedAspect > 0)
        return fixedAspect;
    const Input& in = world().input();
    if (in.screenWidth() <= 0 || in.screenHeight() <= 0)
        return 1;
    return static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight());
}

void Camera::setAspect(float aspect) {
    // A rejected value leaves the previous aspect in force.
    if (!(aspect > 0) || !std::isfinite(aspect)) {
        world().log("Camera on \"" + gameObject().name() + "\": aspect " + std::to_string(aspect) +
                    " ignored (must be a positive number)");
        return;
    }
    fixedAspect = aspect;
}

void Camera::engineAttach() {
    world().render().addCamera(*this);
}

void Camera::engineDetach() {
    world().render().removeCamera(*this);
}

}  // namespace engine
