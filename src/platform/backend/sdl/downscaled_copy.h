// A smaller copy of part of a picture, sampled straight from it. Drawing a
// large picture small (the house ad's 2048 x 2048 in a dialog) then costs in
// proportion to the copy, not to the picture: no converted or premultiplied
// copy of the whole picture is made first.
#pragma once

#include <SDL.h>

namespace engine::sdl {

// `part` of a straight-alpha surface of four 8-bit channels (ARGB8888 or
// RGBA32, say) at width x height as ARGB8888, bilinear from the four texels
// around each pixel's centre, weighted in premultiplied form so transparent
// texels do not darken the edges. nullptr when the surface has another layout
// or the copy cannot be made.
SDL_Surface* downscaledCopy(SDL_Surface* straight, const SDL_Rect& part, int width, int height);

}  // namespace engine::sdl
