/*
 * Produces the surfaces that sprites are shown from: drawn from shapes and a label, loaded from an
 * image file, or wrapped around pixels in memory, plus resized and turned copies of them. Drawing
 * and smooth scaling work with premultiplied colour, while the finished surfaces carry straight
 * alpha, so premultiply and unpremultiply bracket those steps. rasteriseSprite runs drawShape for
 * the shapes in order, then drawLabel, then unpremultiply. Functions that fail return null, and
 * the caller frees what it receives.
 */
#include "platform/backend/sdl/sprite_raster.h"

#include "platform/backend/sdl/downscaled_copy.h"

#include <SDL2_gfxPrimitives.h>
#include <SDL2_rotozoom.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/backend/sdl/font_cache.h"
#include "platform/backend/sdl/image_header.h"
#include "platform/base/text_file.h"

namespace engine::sdl {

namespace {

struct P {
    float x, y;
};
using Outline = std::vector<P>;

// Out-of-range channels are clamped before scaling; 0.5 becomes 128.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Box of a shape in surface pixels, y down.
struct PixelBox {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

// Shape corners are fractions of the sprite with y up, so y is flipped, and swapped corners are
// put in order. On a 100 x 100 surface, y from 0.5 to 1 becomes rows 0 to 50, the top half.
PixelBox boxOf(const SpriteShape& s, int width, int height) {
    const float lx = std::min(s.min.x, s.max.x), hx = std::max(s.min.x, s.max.x);
    const float ly = std::min(s.min.y, s.max.y), hy = std::max(s.min.y, s.max.y);
    return {lx * width, (1 - hy) * height, hx * width, (1 - ly) * height};
}

Outline roundedRect(PixelBox b, float radius) {
    // At most half the shorter side, so opposite corner arcs meet but do not cross.
    radius = std::clamp(radius, 0.0f, std::min(b.w(), b.h()) * 0.5f);
    if (radius < 0.5f)
        return {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
    // Segments for each quarter circle: a radius of 40 gives 20, and small or huge radii stay
    // within 3 to 32.
    const int steps = static_cast<int>(std::clamp(radius / 2, 3.0f, 32.0f));
    Outline out;
    // Top right, bottom right, bottom left, top left. This order must match the start angles
    // below, which begin at straight up and advance clockwise on screen because y points down.
    const P centres[4] = {{b.x1 - radius, b.y0 + radius},
                          {b.x1 - radius, b.y1 - radius},
                          {b.x0 + radius, b.y1 - radius},
                          {b.x0 + radius, b.y0 + radius}};
    const float pi = std::numbers::pi_v<float>;
    for (int c = 0; c < 4; ++c) {
        const float start = -pi / 2 + c * pi / 2;
        // Both ends of the arc are included, so the straight sides arise simply from joining one
        // corner's last point to the next corner's first.
        for (int i = 0; i <= steps; ++i) {
            const float a = start + (pi / 2) * static_cast<float>(i) / steps;
            out.push_back(
                {centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
        }
    }
    return out;
}

Outline ellipse(PixelBox b) {
    const float rx = b.w() / 2, ry = b.h() / 2;
    const float cx = b.x0 + rx, cy = b.y0 + ry;
    // Detail follows size: a 100 x 60 box has radii 50 and 30 and gets 120 points.
    const int n = static_cast<int>(std::clamp((rx + ry) * 1.5f, 16.0f, 256.0f));
    Outline out;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / n;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

// The shoelace sum, with the last point joined to the first. With y down, a positive area means
// the outline runs clockwise on screen; inset relies on the sign to tell inside from outside.
float signedArea(const Outline& o) {
    float a = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const P& p = o[i];
        const P& q = o[(i + 1) % o.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Moves every edge inward by `d` (exact for convex outlines, close enough for
// the mild dents of hand-made looks). Corners sharper than the mitre limit are
// clipped to it so spikes do not shoot across the shape.
Outline inset(const Outline& o, float d) {
    const std::size_t n = o.size();
    if (n < 3)
        return o;
    const float turn = signedArea(o) > 0 ? 1.0f : -1.0f;
    auto inwardNormal = [&](const P& a, const P& b) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::hypot(dx, dy);
        // Repeated points, as where two arcs of a fully rounded side meet, have no direction. The
        // zero normal leaves the other edge to move the point by the full distance.
        if (len == 0)
            return P{0, 0};
        return P{-dy / len * turn, dx / len * turn};
    };
    Outline out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const P& prev = o[(i + n - 1) % n];
        const P& cur = o[i];
        const P& next = o[(i + 1) % n];
        const P n1 = inwardNormal(prev, cur), n2 = inwardNormal(cur, next);
        // Dividing the summed normals by 1 plus their dot product puts the point at the right
        // distance from both edges: at a right angle the divisor is 1 and (0,0) moves to (2,2) for
        // d = 2. The floor of 0.25 is the mitre limit, and it also avoids dividing by zero where
        // an edge folds straight back.
        const float denom = std::max(1 + n1.x * n2.x + n1.y * n2.y, 0.25f);
        out.push_back({cur.x + (n1.x + n2.x) / denom * d, cur.y + (n1.y + n2.y) / denom * d});
    }
    return out;
}

struct Ints {
    std::vector<Sint16> x, y;
};
// The drawing library takes 16-bit pixel coordinates. Asset files keep shapes
// well inside that range; a point pushed further out (a thick outline's inset
// of a shape reaching past the box) is held at the edge of it rather than
// wrapped round to the other side.
Sint16 pixel(float v) {
    return static_cast<Sint16>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
}

Ints toInts(const Outline& o) {
    Ints r;
    for (const P& p : o) {
        r.x.push_back(pixel(p.x));
        r.y.push_back(pixel(p.y));
    }
    return r;
}

void fillOutline(SDL_Renderer* r, const Outline& o, const Color& c, bool smoothEdge) {
    if (o.size() < 3)
        return;
    Ints v = toInts(o);
    const int n = static_cast<int>(v.x.size());
    filledPolygonRGBA(r, v.x.data(), v.y.data(), n, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    // Goes over the rim of the fill, whose own edge is stepped, to soften it.
    if (smoothEdge)
        aapolygonRGBA(r, v.x.data(), v.y.data(), n, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The band between an outline and its inset, filled in one pass: the two
// rings joined by a zero-width bridge fill as a ring under the even-odd rule.
void fillRing(SDL_Renderer* r, const Outline& outer, const Outline& inner, const Color& c) {
    // For outer A B C D and inner a b c d the path is A B C D A a d c b a. Closing it runs from a
    // back to A, so the bridge is crossed twice and encloses nothing.
    Outline ring = outer;
    ring.push_back(outer.front());
    ring.push_back(inner.front());
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        ring.push_back(*it);
    fillOutline(r, ring, c, false);
    // Smoothing follows the outer outline alone; run along the joined path, it would draw the
    // bridge as a visible line.
    Ints v = toInts(outer);
    aapolygonRGBA(r, v.x.data(), v.y.data(), static_cast<int>(v.x.size()), byte(c.r), byte(c.g),
                  byte(c.b), byte(c.a));
}

void box(SDL_Renderer* r, float x0, float y0, float x1, float y1, const Color& c) {
    const int ix0 = pixel(x0), iy0 = pixel(y0);
    // The far edge is exclusive here but inclusive for boxRGBA, hence the -1: 0 to 10 paints
    // pixels 0 to 9, and boxes sharing an edge do not overlap.
    const int ix1 = pixel(x1) - 1, iy1 = pixel(y1) - 1;
    // An empty box must stop here, because boxRGBA would swap reversed corners and paint
    // something.
    if (ix1 < ix0 || iy1 < iy0)
        return;
    boxRGBA(r, static_cast<Sint16>(ix0), static_cast<Sint16>(iy0), static_cast<Sint16>(ix1),
            static_cast<Sint16>(iy1), byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

void drawShape(SDL_Renderer* r, const SpriteShape& s, int width, int height) {
    const PixelBox b = boxOf(s, width, height);
    if (b.w() <= 0 || b.h() <= 0)
        return;
    const float smaller = std::min(b.w(), b.h());
    const bool outlined = s.outline.a > 0 && s.outlineWidth > 0;
    // The outline width is a fraction of the shorter side, so 0.05 of 40 pixels is 2. A visible
    // outline is at least one pixel, however small the sprite.
    const float ow = outlined ? std::max(1.0f, s.outlineWidth * smaller) : 0.0f;

    if (s.kind == SpriteShape::Kind::Rect) {
        // Kept on whole pixels and unsmoothed, so panels and sliced frames
        // have crisp straight edges.
        const float w = std::min(ow, smaller / 2);
        // The fill stays inside the frame, so a translucent outline does not blend with it.
        // Limiting w to half the shorter side keeps opposite bars from crossing.
        if (s.fill.a > 0)
            box(r, b.x0 + w, b.y0 + w, b.x1 - w, b.y1 - w, s.fill);
        if (outlined) {
            box(r, b.x0, b.y0, b.x1, b.y0 + w, s.outline);
            box(r, b.x0, b.y1 - w, b.x1, b.y1, s.outline);
            // The side bars run between the top and bottom ones, so corners are painted once and a
            // translucent outline has no darker squares there.
            box(r, b.x0, b.y0 + w, b.x0 + w, b.y1 - w, s.outline);
            box(r, b.x1 - w, b.y0 + w, b.x1, b.y1 - w, s.outline);
        }
        return;
    }

    Outline outer;
    switch (s.kind) {
        case SpriteShape::Kind::RoundedRect:
            outer = roundedRect(b, s.cornerRadius * smaller);
            break;
        case SpriteShape::Kind::Ellipse:
            outer = ellipse(b);
            break;
        case SpriteShape::Kind::Polygon:
            // Points are fractions of the whole sprite, not of the shape's box. The box still
            // matters for a polygon: it sets the outline width, and an empty one skips the shape.
            for (const Vec2& p : s.points)
                outer.push_back({p.x * width, (1 - p.y) * height});
            break;
        // Rectangles have already returned above; the case just completes the switch.
        case SpriteShape::Kind::Rect:
            break;
    }
    if (outer.size() < 3)
        return;
    if (!outlined) {
        fillOutline(r, outer, s.fill, true);
        return;
    }
    // The fill reaches only to the inset, and the ring is drawn after it, over the fill's softened
    // rim.
    const Outline inner = inset(outer, ow);
    if (s.fill.a > 0)
        fillOutline(r, inner, s.fill, true);
    fillRing(r, outer, inner, s.outline);
}

void drawLabel(SDL_Surface* target, const Sprite& sprite, FontCache& fonts) {
    if (sprite.label.empty())
        return;
    const int w = target->w, h = target->h;
    // Starts at 40% of the sprite's height, and at no less than 4 pixels.
    int px = std::max(4, static_cast<int>(h * 0.4f));
    TTF_Font* font = fonts.font(px);
    if (!font)
        return;
    int tw = 0, th = 0;
    TTF_SizeUTF8(font, sprite.label.c_str(), &tw, &th);
    // Too wide a label shrinks in proportion: 180 pixels of text on a 100 pixel sprite at size 40
    // becomes size 40 * 90 / 180 = 20.
    if (tw > w * 0.9f && tw > 0) {
        px = std::max(4, static_cast<int>(px * (w * 0.9f) / tw));
        font = fonts.font(px);
        if (!font)
            return;
    }
    const Color& c = sprite.labelColor;
    SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, sprite.label.c_str(), col);
    if (!text)
        return;
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    // Centred by the rendered size, not the earlier measurement. If the text is still too wide at
    // the smallest size, the offset is negative and the blit clips both ends.
    SDL_Rect dst{(w - text->w) / 2, (h - text->h) / 2, text->w, text->h};
    SDL_BlitSurface(text, nullptr, target, &dst);
    SDL_FreeSurface(text);
}

// Blending onto a transparent surface leaves premultiplied colour behind;
// textures are drawn with straight alpha, so divide it back out.
void unpremultiply(SDL_Surface* s) {
    SDL_LockSurface(s);
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The usual format, read straight from the bits: opaque pictures
        // (the common case) then cost one compare a texel.
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const Uint32 v = row[x];
                const Uint32 a = v >> 24;
                // Zero alpha has no colour to recover and would divide by zero; at 255 both forms
                // are equal.
                if (a == 0 || a == 255)
                    continue;
                // Adding half of a rounds to nearest: colour 64 at alpha 128 gives 128. The cap
                // catches colour that rounding has left slightly above its alpha.
                auto un = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
                row[x] = (a << 24) | (un((v >> 16) & 0xff) << 16) | (un((v >> 8) & 0xff) << 8) |
                         un(v & 0xff);
            }
        }
        SDL_UnlockSurface(s);
        return;
    }
    // Other formats go through SDL's slower conversions. Rows are still read as Uint32, so the
    // surface must have four bytes a pixel.
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            if (a == 0 || a == 255)
                continue;
            auto un = [a](Uint8 v) {
                return static_cast<Uint8>(std::min(255, (v * 255 + a / 2) / a));
            };
            row[x] = SDL_MapRGBA(s->format, un(r), un(g), un(b), a);
        }
    }
    SDL_UnlockSurface(s);
}

void premultiply(SDL_Surface* s) {
    SDL_LockSurface(s);
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const Uint32 v = row[x];
                const Uint32 a = v >> 24;
                // Unlike in unpremultiply, zero alpha is not skipped: its hidden colour has to
                // become black, or smoothing would bleed it into neighbouring pixels.
                if (a == 255)
                    continue;
                // Rounds to nearest: 200 at alpha 128 gives 100. The result cannot exceed the
                // alpha.
                auto pre = [a](Uint32 c) { return (c * a + 127) / 255; };
                row[x] = (a << 24) | (pre((v >> 16) & 0xff) << 16) | (pre((v >> 8) & 0xff) << 8) |
                         pre(v & 0xff);
            }
        }
        SDL_UnlockSurface(s);
        return;
    }
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            if (a == 255)
                continue;
            auto pre = [a](Uint8 v) { return static_cast<Uint8>((v * a + 127) / 255); };
            row[x] = SDL_MapRGBA(s->format, pre(r), pre(g), pre(b), a);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

// Returns a new straight-alpha surface holding part at the given size. Areas decide the route, so
// 100 x 100 to 50 x 300 counts as an enlargement although one side shrinks.
SDL_Surface* resizedCopy(SDL_Surface* straight, const SDL_Rect& part, int width, int height) {
    if (!straight || width <= 0 || height <= 0)
        return nullptr;
    // Made smaller, the copy is sampled from the picture itself: converting
    // and premultiplying all of a large picture would cost far more.
    if (static_cast<long>(part.w) * part.h > static_cast<long>(width) * height)
        if (SDL_Surface* smaller = downscaledCopy(straight, part, width, height))
            return smaller;
    // Reached for enlargements, and also when downscaledCopy returns null.
    SDL_Surface* pre = SDL_ConvertSurfaceFormat(straight, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // SDL_FreeSurface accepts null, so whichever of the two exists is released.
    if (!pre || !out) {
        SDL_FreeSurface(pre);
        SDL_FreeSurface(out);
        return nullptr;
    }
    // Must come before the stretch, which averages neighbours: with straight alpha, the colour of
    // clear pixels would show as a fringe.
    premultiply(pre);
    if (SDL_SoftStretchLinear(pre, &part, out, nullptr) != 0) {
        SDL_FreeSurface(pre);
        SDL_FreeSurface(out);
        return nullptr;
    }
    SDL_FreeSurface(pre);
    unpremultiply(out);
    return out;
}

// The result is sized to hold the turned picture, so it can be larger than width x height; callers
// should place it by its own size.
SDL_Surface* turnedCopy(SDL_Surface* straight, const SDL_Rect& part, int width, int height,
                        double degrees, bool mirrored) {
    if (!straight || width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0)
        return nullptr;
    // Copying just the part keeps the work small and stops smoothing from picking up pixels beyond
    // its edges.
    SDL_Surface* pre =
        SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pre)
        return nullptr;
    // Without blending, the blit copies alpha as it stands. Afterwards straight is left in blend
    // mode, whatever mode it came with.
    SDL_SetSurfaceBlendMode(straight, SDL_BLENDMODE_NONE);
    SDL_Rect from = part;
    SDL_BlitSurface(straight, &from, pre, nullptr);
    SDL_SetSurfaceBlendMode(straight, SDL_BLENDMODE_BLEND);
    premultiply(pre);
    const double zx = static_cast<double>(width) / part.w;
    // A negative vertical factor flips the picture top to bottom as part of the same resampling.
    const double zy = static_cast<double>(height) / part.h * (mirrored ? -1 : 1);
    SDL_Surface* turned = rotozoomSurfaceXY(pre, degrees, zx, zy, SMOOTHING_ON);
    SDL_FreeSurface(pre);
    if (!turned)
        return nullptr;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(turned, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(turned);
    if (out)
        unpremultiply(out);
    return out;
}

RasterSize rasterSize(const Sprite& sprite, float pixelsPerUnit) {
    float w = std::max(0.0f, sprite.size.x) * pixelsPerUnit;
    float h = std::max(0.0f, sprite.size.y) * pixelsPerUnit;
    const float longest = std::max(w, h);
    // Both sides shrink by the same ratio, so proportions hold: a sprite twice as wide as the
    // limit is halved both ways.
    if (longest > kMaxTextureSide) {
        w *= kMaxTextureSide / longest;
        h *= kMaxTextureSide / longest;
    }
    // A zero or negative size still gives one pixel, because a surface needs a positive size.
    return {std::clamp(static_cast<int>(std::lround(w)), 1, kMaxTextureSide),
            std::clamp(static_cast<int>(std::lround(h)), 1, kMaxTextureSide)};
}

SDL_Surface* rasteriseSprite(const Sprite& sprite, float pixelsPerUnit, FontCache& fonts) {
    const RasterSize size = rasterSize(sprite, pixelsPerUnit);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    // Starts fully transparent, so areas without a shape stay clear.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
        for (const SpriteShape& shape : sprite.shapes)
            drawShape(r, shape, size.width, size.height);
        // SDL may queue drawing commands; they have to reach the surface before the label is
        // blitted over them.
        SDL_RenderFlush(r);
        SDL_DestroyRenderer(r);
    }
    drawLabel(surface, sprite, fonts);
    // Runs once, after the last blending step. Any drawing added later than this would mix
    // straight and premultiplied colour.
    unpremultiply(surface);
    return surface;
}

SDL_Surface* loadSpriteImage(const Sprite& sprite, const std::string& contentRoot,
                             std::string& error) {
    // Content names files inside its own folder; anything reaching outside
    // it is a broken asset, not a file to open.
    const std::string& f = sprite.imageFile;
    // The same textual rule as insideContent in sdl_audio.cpp, so sounds and images accept the
    // same paths.
    if (f.empty() || f.front() == '/' || f == ".." || f.starts_with("../") ||
        f.find("/../") != std::string::npos || f.ends_with("/..")) {
        error = "sprite image \"" + f + "\" is not a file under the content folder";
        return nullptr;
    }
    const std::string path =
        contentRoot.empty() ? sprite.imageFile : contentRoot + "/" + sprite.imageFile;
    // Read here rather than by the image library, which would wait on a FIFO
    // and read a device without end; the header's size is checked before
    // any pixel is decoded (a small file can claim a picture of gigabytes).
    std::string bytes, why;
    if (!readTextFile(path, bytes, &why, kMaxSpriteImageBytes)) {
        error = "sprite image " + path + ": " + why;
        return nullptr;
    }
    ImageHeader header;
    if (!readImageHeader(bytes, header, why)) {
        error = "sprite image " + path + ": " + why;
        return nullptr;
    }
    if (header.width < 1 || header.height < 1 || header.width > kMaxTextureSide ||
        header.height > kMaxTextureSide) {
        error = "sprite image " + path + ": " + std::to_string(header.width) + " x " +
                std::to_string(header.height) + " (each side must be 1.." +
                std::to_string(kMaxTextureSide) + ")";
        return nullptr;
    }
    // Reads from bytes without copying, so bytes must outlive the decoding. The 1 passed below
    // makes the image library close the stream, on failure too.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded =
        in ? IMG_LoadTyped_RW(in, 1, header.kind == ImageHeader::Kind::Png ? "PNG" : "JPG")
           : nullptr;
    if (!loaded) {
        error = "cannot load sprite image " + path + ": " + IMG_GetError();
        return nullptr;
    }
    // Brings PNG and JPG pictures to the one format that the fast paths above expect.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted)
        error = "cannot convert sprite image " + path + ": " + SDL_GetError();
    return converted;
}

SDL_Surface* spritePixelsSurface(const Sprite& sprite, std::string& error) {
    const int w = sprite.pixelWidth, h = sprite.pixelHeight;
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (!sprite.pixels) {
        error = "sprite has no pixels";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        error = "sprite pixels of " + size + " (each side must be 1.." +
                std::to_string(kMaxTextureSide) + ")";
        return nullptr;
    }
    // Four bytes a pixel, multiplied as size_t so the product does not overflow int; 64 x 32 needs
    // 8192. An exact match is required, since SDL reads w * 4 bytes for each of h rows.
    const std::size_t want = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (sprite.pixels->size() != want) {
        error = "sprite pixels hold " + std::to_string(sprite.pixels->size()) + " bytes, not the " +
                std::to_string(want) + " of " + size;
        return nullptr;
    }
    // The pixels themselves, not a copy: a large picture (the house ad) is
    // then held once. Surfaces of sprites are only read from (converted,
    // sampled, uploaded), so the cast never lets anything write into them.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(sprite.pixels->data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    // The view borrows the sprite's buffer, so sprite.pixels must outlive it unchanged in size.
    // Freeing the surface leaves the buffer alone.
    if (!view)
        error = std::string("cannot wrap sprite pixels: ") + SDL_GetError();
    return view;
}

}  // namespace engine::sdl
