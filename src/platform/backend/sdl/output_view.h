// One frame's mapping from the engine's screen (origin bottom-left, the
// world's screen size) to the renderer's output pixels (origin top-left),
// shared by the painter and the pieces it draws with.
#pragma once

#include <SDL.h>

#include "platform/render/camera.h"
#include "platform/render/render.h"

namespace engine::sdl {

struct OutputView {
    int outWidth = 0, outHeight = 0;
    float kx = 1, ky = 1;
    ViewMapping mapping;
    float worldPixelsPerUnit = 1;  // output pixels per world unit

    SDL_FPoint toOutput(Vec2 screen) const {
        return {screen.x * kx, static_cast<float>(outHeight) - screen.y * ky};
    }
    SDL_FPoint worldToOutput(Vec3 world) const { return toOutput(mapping.toScreen(world)); }
    SDL_FRect rectToOutput(const ScreenRect& r) const {
        return {r.x * kx, outHeight - (r.y + r.height) * ky, r.width * kx, r.height * ky};
    }
    // Whether two frames map the world onto the same output pixels.
    bool samePixels(const OutputView& o) const;
};

}  // namespace engine::sdl
