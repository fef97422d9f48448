/*
 * Draws textured and plain quads, choosing the cheapest renderer call that fits. A textured quad
 * is first sorted by its corners: a turned one asks for a ready-turned copy and otherwise lets SDL
 * rotate it; an upright one is snapped to whole pixels and copied, through a ready-scaled picture
 * when there is one. Plain quads become two triangles and plain rectangles a fill. Fully
 * transparent colours and corners that drawablePoint refuses are dropped before anything is drawn.
 */
#include "platform/backend/sdl/quad_draw.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine::sdl {

namespace {

bool near(float a, float b) {
    return std::abs(a - b) < 0.01f;
}

bool drawable(const Quad& q) {
    return std::all_of(std::begin(q.corner), std::end(q.corner), drawablePoint);
}

// Mirrored quads pass, as only the edges' directions are compared. A quad on its side does not,
// because its bottom edge runs vertically, so it takes the turned path.
bool axisAligned(const Quad& q) {
    const SDL_FPoint* c = q.corner;
    return near(c[0].y, c[1].y) && near(c[3].y, c[2].y) && near(c[0].x, c[3].x) &&
           near(c[1].x, c[2].x);
}

void geometry(SDL_Renderer* r, SDL_Texture* texture, const Quad& q, UnitRect part,
              const Color& tint) {
    const SDL_Color col = toSdlColor(tint);
    // v counts upwards in UnitRect but downwards in SDL, hence 1 - v.
    const SDL_FPoint uv[4] = {{part.u0, 1 - part.v0},
                              {part.u1, 1 - part.v0},
                              {part.u1, 1 - part.v1},
                              {part.u0, 1 - part.v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {q.corner[i], col, uv[i]};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, texture, v, 4, indices, 6);
}

// With y down, the bottom edge is the one at y + h.
Quad rectQuadOf(const SDL_FRect& r) {
    return {{{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}}};
}

}  // namespace

// The limit of ten million keeps later rounding to int well inside its range.
bool drawablePoint(SDL_FPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= 1e7f &&
           std::abs(p.y) <= 1e7f;
}

SDL_Color toSdlColor(const Color& c) {
    // NaN and both infinities become 0 before the clamp, so a positive infinity gives 0 and not
    // 255. Halves round up: 0.5 gives 127.5, then 128.
    auto b = [](float v) {
        return static_cast<Uint8>(
            std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void drawTexturedQuad(SDL_Renderer* r, const TextureRef& ref, const Quad& q, UnitRect part,
                      const Color& tint) {
    const SDL_Color col = toSdlColor(tint);
    if (col.a == 0 || !ref.texture || !drawable(q))
        return;
    // The tint stays set on the texture after the draw, so it is set again before every copy, even
    // for plain white.
    auto modulate = [&](SDL_Texture* t, SDL_Color c) {
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
    };
    if (!axisAligned(q)) {
        // A turned rectangle (transforms here never shear): the renderer's
        // rotated copy, which the software renderer does far faster than
        // textured triangles.
        const SDL_FPoint* c = q.corner;
        const float ex = c[1].x - c[0].x, ey = c[1].y - c[0].y;  // bottom edge
        const float fx = c[3].x - c[0].x, fy = c[3].y - c[0].y;  // left edge, upwards
        const float w = std::hypot(ex, ey), h = std::hypot(fx, fy);
        const float ix0 = part.u0 * ref.width, ix1 = part.u1 * ref.width;
        // Texel rows count from the top: the bottom quarter of a 64-row texture (v 0 to 0.25) is
        // rows 48 to 64.
        const float iy0 = (1 - part.v1) * ref.height, iy1 = (1 - part.v0) * ref.height;
        const SDL_Rect src{static_cast<int>(std::lround(ix0)), static_cast<int>(std::lround(iy0)),
                           static_cast<int>(std::lround(ix1 - ix0)),
                           static_cast<int>(std::lround(iy1 - iy0))};
        if (w < 0.5f || h < 0.5f || src.w <= 0 || src.h <= 0)
            return;
        // Unmirrored, "up" is the bottom edge turned a quarter anticlockwise
        // on screen (y down: (ey, -ex)); the other way round it is mirrored.
        const bool mirrored = (fx * ey - fy * ex) < 0;
        const float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
        // The rectangle as it would lie unturned around the same centre; SDL turns it about that
        // centre, clockwise for a positive angle.
        const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        const double angle = std::atan2(ey, ex) * 180.0 / 3.14159265358979323846;
        if (ref.turned) {
            // Quantised, so a prop at rest reuses one turned copy.
            const int centi = static_cast<int>(std::lround(-angle * 100));
            const TextureRef::Turned t =
                ref.turned(src, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)),
                           centi, mirrored);
            if (t.texture) {
                // Placed on whole pixels at its own size, so the copy needs no scaling. Without a
                // texture the code falls through to SDL's rotation below.
                const SDL_FRect at{std::round(cx - t.width / 2.0f),
                                   std::round(cy - t.height / 2.0f), static_cast<float>(t.width),
                                   static_cast<float>(t.height)};
                modulate(t.texture, col);
                SDL_RenderCopyF(r, t.texture, nullptr, &at);
                return;
            }
        }
        modulate(ref.texture, col);
        SDL_RenderCopyExF(r, ref.texture, &src, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        return;
    }
    const SDL_FPoint* c = q.corner;
    // Sorting the corners loses any mirroring, which is worked out again from their order as flip
    // bits further down.
    const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
    const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
    // Whole output pixels, so neighbouring quads (slices, tiles) meet
    // without gaps or double-drawn seams.
    const int rx0 = static_cast<int>(std::lround(x0)), rx1 = static_cast<int>(std::lround(x1));
    const int ry0 = static_cast<int>(std::lround(y0)), ry1 = static_cast<int>(std::lround(y1));
    // A quad can round away to nothing: one from 3.6 to 4.2 has both edges at 4. Mirroring must
    // come from the corners, since a part with swapped ends is not drawn.
    if (rx1 <= rx0 || ry1 <= ry0 || part.u1 <= part.u0 || part.v1 <= part.v0)
        return;
    const SDL_FRect dst{static_cast<float>(rx0), static_cast<float>(ry0),
                        static_cast<float>(rx1 - rx0), static_cast<float>(ry1 - ry0)};
    int flip = SDL_FLIP_NONE;
    if (c[1].x < c[0].x)
        flip |= SDL_FLIP_HORIZONTAL;
    if (c[0].y < c[3].y)
        flip |= SDL_FLIP_VERTICAL;

    const float sx0 = part.u0 * ref.width, sx1 = part.u1 * ref.width;
    const float sy0 = (1 - part.v1) * ref.height, sy1 = (1 - part.v0) * ref.height;
    const int ix0 = static_cast<int>(std::lround(sx0)), ix1 = static_cast<int>(std::lround(sx1));
    const int iy0 = static_cast<int>(std::lround(sy0)), iy1 = static_cast<int>(std::lround(sy1));
    if (ix1 <= ix0 || iy1 <= iy0)
        return;
    const SDL_Rect src{ix0, iy0, ix1 - ix0, iy1 - iy0};
    const int dw = rx1 - rx0, dh = ry1 - ry0;
    // A copy at the same size with no flip needs no prepared picture. When the callback returns
    // nullptr, the texture itself is scaled below.
    if (ref.exact && (flip != SDL_FLIP_NONE || dw != src.w || dh != src.h))
        if (SDL_Texture* exact = ref.exact(src, dw, dh, flip)) {
            modulate(exact, col);
            // No source rectangle: the prepared picture holds just the wanted part, already at the
            // target's size.
            SDL_RenderCopyF(r, exact, nullptr, &dst);
            return;
        }
    modulate(ref.texture, col);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, ref.texture, &src, &dst);
    else
        SDL_RenderCopyExF(r, ref.texture, &src, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
}

void fillQuad(SDL_Renderer* r, const Quad& q, const Color& color) {
    if (toSdlColor(color).a == 0 || !drawable(q))
        return;
    geometry(r, nullptr, q, {}, color);
}

void fillRect(SDL_Renderer* r, const SDL_FRect& rect, const Color& color) {
    const SDL_Color c = toSdlColor(color);
    if (c.a == 0 || !drawable(rectQuadOf(rect)))
        return;
    // Opaque fills need no blending, which the software renderer does per pixel.
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    // The edges are rounded, not the width, so neighbours meet: x 0.4 with width 1.2 covers 0 to
    // 2, and the next one, starting at 1.6, begins at 2.
    const SDL_FRect rounded{std::round(rect.x), std::round(rect.y),
                            std::round(rect.x + rect.w) - std::round(rect.x),
                            std::round(rect.y + rect.h) - std::round(rect.y)};
    SDL_RenderFillRectF(r, &rounded);
}

}  // namespace engine::sdl
