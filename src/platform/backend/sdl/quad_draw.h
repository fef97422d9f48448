// Drawing primitives over SDL's renderer. A quad that lands axis-aligned on
// the output goes through the renderer's copy path (with mirroring as flips),
// which the software renderer does fast; turned quads go through geometry.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/base/math.h"

namespace engine::sdl {

SDL_Color toSdlColor(const Color& c);

// A point a frame can show: finite and within a range whole-pixel maths
// handles (something thrown a billion units away is simply not drawn).
bool drawablePoint(SDL_FPoint p);

// Part of a texture in unit coordinates, v up: (0,0) is the bottom-left texel
// corner, (1,1) the top-right.
struct UnitRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Corners in output pixels (y down), in the order bottom-left, bottom-right,
// top-right, top-left of the picture.
struct Quad {
    SDL_FPoint corner[4];
};

struct TextureRef {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // A part of the picture (texels) at exactly (width, height), mirrored by
    // the given SDL_RendererFlip bits; nullptr when it cannot be had (the
    // texture is then scaled). Optional.
    std::function<SDL_Texture*(const SDL_Rect&, int, int, int)> exact;
    // A part at (width, height), turned anticlockwise by hundredths of a
    // degree and mirrored top to bottom when asked, as its bounding box
    // (texture and size). Optional.
    struct Turned {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    std::function<Turned(const SDL_Rect&, int, int, int, bool)> turned;
};

void drawTexturedQuad(SDL_Renderer* r, const TextureRef& texture, const Quad& quad, UnitRect part,
                      const Color& tint);
void fillQuad(SDL_Renderer* r, const Quad& quad, const Color& color);
void fillRect(SDL_Renderer* r, const SDL_FRect& rect, const Color& color);

}  // namespace engine::sdl
