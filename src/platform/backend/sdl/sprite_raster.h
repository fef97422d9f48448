// A sprite's look as pixels: the procedural shapes (with their fill and
// outline colours and the optional label) drawn anti-aliased, the PNG the
// sprite names, or the pixels it carries. Surfaces are ARGB8888 (a sprite's
// own pixels: RGBA32) with straight (not premultiplied) alpha; the texture's
// top row is the sprite's top edge.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

#include "platform/render/sprite.h"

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

// A copy of `part` of a straight-alpha surface (ARGB8888, or the RGBA32 of a
// sprite's own pixels) at width × height as ARGB8888, filtered in
// premultiplied form so transparent texels do not darken the edges. nullptr
// when it cannot be made.
SDL_Surface* resizedCopy(SDL_Surface* straight, const SDL_Rect& part, int width, int height);

// `part` turned by `degrees` (anticlockwise on screen), scaled to
// width × height before turning, and mirrored top to bottom when asked: the
// result is the turned rectangle's bounding box. Filtered like resizedCopy.
SDL_Surface* turnedCopy(SDL_Surface* straight, const SDL_Rect& part, int width, int height,
                        double degrees, bool mirrored);

// Loads `sprite.imageFile` under `contentRoot` as ARGB8888: a regular file of
// at most kMaxSpriteImageBytes, a PNG or a JPEG whose header gives each side
// as 1..kMaxTextureSide (checked before decoding). On failure returns nullptr
// and says why in `error`.
inline constexpr std::size_t kMaxSpriteImageBytes = 32u << 20;
SDL_Surface* loadSpriteImage(const Sprite& sprite, const std::string& contentRoot,
                             std::string& error);

// A surface over `sprite.pixels` (RGBA8, top row first) in RGBA32, sharing
// them rather than copying: the caller keeps the pixels alive while the
// surface lives, and only reads from it. On failure (no pixels, a size they
// do not fill exactly, a side over kMaxTextureSide) returns nullptr and says
// why in `error`.
SDL_Surface* spritePixelsSurface(const Sprite& sprite, std::string& error);

}  // namespace engine::sdl
