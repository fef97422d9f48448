// A sprite's look as pixels: the procedural shapes (with their fill and
// outline colours and the optional label) drawn anti-aliased, or the PNG the
// sprite names. Surfaces are ARGB8888 with straight (not premultiplied) alpha;
// the texture's top row is the sprite's top edge.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/sprite.h"

namespace engine::sdl {

class FontCache;

// The pixel size a sprite gets at `pixelsPerUnit`, at least 1 × 1 and at most
// kMaxTextureSide on either side (the scale is then lowered for both sides).
struct RasterSize {
    int width = 1, height = 1;
};
inline constexpr int kMaxTextureSide = 4096;
RasterSize rasterSize(const Sprite& sprite, float pixelsPerUnit);

// Draws the procedural look; the caller owns the surface. nullptr only when
// SDL cannot allocate it.
SDL_Surface* rasteriseSprite(const Sprite& sprite, float pixelsPerUnit, FontCache& fonts);

// Loads `sprite.imageFile` under `contentRoot` as ARGB8888. On failure returns
// nullptr and says why in `error`.
SDL_Surface* loadSpriteImage(const Sprite& sprite, const std::string& contentRoot,
                             std::string& error);

}  // namespace engine::sdl
