#include "platform/backend/sdl/quad_draw.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

bool near(float a, float b) {
    return std::abs(a - b) < 0.01f;
}

bool axisAligned(const Quad& q) {
    const SDL_FPoint* c = q.corner;
    return near(c[0].y, c[1].y) && near(c[3].y, c[2].y) && near(c[0].x, c[3].x) &&
           near(c[1].x, c[2].x);
}

void geometry(SDL_Renderer* r, SDL_Texture* texture, const Quad& q, UnitRect part,
              const Color& tint) {
    const SDL_Color col = toSdlColor(tint);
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

}  // namespace

SDL_Color toSdlColor(const Color& c) {
    auto b = [](float v) {
        return static_cast<Uint8>(
            std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void drawTexturedQuad(SDL_Renderer* r, SDL_Texture* texture, int texWidth, int texHeight,
                      const Quad& q, UnitRect part, const Color& tint) {
    const SDL_Color col = toSdlColor(tint);
    if (col.a == 0)
        return;
    if (!axisAligned(q)) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        geometry(r, texture, q, part, tint);
        return;
    }
    const SDL_FPoint* c = q.corner;
    const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
    const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
    // Whole output pixels, so neighbouring quads (slices, tiles) meet
    // without gaps or double-drawn seams.
    const float rx0 = std::round(x0), rx1 = std::round(x1);
    const float ry0 = std::round(y0), ry1 = std::round(y1);
    if (rx1 <= rx0 || ry1 <= ry0)
        return;
    const SDL_FRect dst{rx0, ry0, rx1 - rx0, ry1 - ry0};
    const float sx0 = part.u0 * texWidth, sx1 = part.u1 * texWidth;
    const float sy0 = (1 - part.v1) * texHeight, sy1 = (1 - part.v0) * texHeight;
    const int ix0 = static_cast<int>(std::lround(sx0)), ix1 = static_cast<int>(std::lround(sx1));
    const int iy0 = static_cast<int>(std::lround(sy0)), iy1 = static_cast<int>(std::lround(sy1));
    if (ix1 <= ix0 || iy1 <= iy0)
        return;
    const SDL_Rect src{ix0, iy0, ix1 - ix0, iy1 - iy0};
    int flip = SDL_FLIP_NONE;
    if (c[1].x < c[0].x)
        flip |= SDL_FLIP_HORIZONTAL;
    if (c[0].y < c[3].y)
        flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(texture, col.a);
    SDL_RenderCopyExF(r, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void fillQuad(SDL_Renderer* r, const Quad& q, const Color& color) {
    if (toSdlColor(color).a == 0)
        return;
    geometry(r, nullptr, q, {}, color);
}

void fillRect(SDL_Renderer* r, const SDL_FRect& rect, const Color& color) {
    const SDL_Color c = toSdlColor(color);
    if (c.a == 0)
        return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_FRect rounded{std::round(rect.x), std::round(rect.y),
                            std::round(rect.x + rect.w) - std::round(rect.x),
                            std::round(rect.y + rect.h) - std::round(rect.y)};
    SDL_RenderFillRectF(r, &rounded);
}

}  // namespace engine::sdl
