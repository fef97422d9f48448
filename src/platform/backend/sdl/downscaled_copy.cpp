/*
 * Resamples a rectangle of a 32-bit surface into a new ARGB8888 surface that the caller owns and
 * frees. The source positions are worked out once for the columns and once for the rows, then each
 * output pixel blends the four texels where its two taps cross. All weights are integers, so a
 * pixel's four weights add up to 65536.
 */
#include "platform/backend/sdl/downscaled_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::sdl {
namespace {

// Where one output column (or row) samples: two neighbouring texels and the
// second one's weight out of 256.
struct Tap {
    // Indices into the whole surface, with the part's offset already added.
    int first = 0, second = 0;
    std::uint32_t weight = 0;
};

std::vector<Tap> tapsFor(int from, int count, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double step = static_cast<double>(count) / to;
    for (int i = 0; i < to; ++i) {
        // Positions past the outermost texel centres are pulled back, so an edge pixel never
        // samples outside the part.
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, count - 1.0);
        const int first = static_cast<int>(at);
        taps[static_cast<std::size_t>(i)] = {
            from + first, from + std::min(first + 1, count - 1),
            static_cast<std::uint32_t>(std::lround((at - first) * 256))};
    }
    return taps;
}

}  // namespace

SDL_Surface* downscaledCopy(SDL_Surface* straight, const SDL_Rect& part, int width, int height) {
    if (!straight || width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 || part.x < 0 ||
        part.y < 0 || part.x + part.w > straight->w || part.y + part.h > straight->h)
        return nullptr;
    const SDL_PixelFormat* f = straight->format;
    // A mask must be exactly eight bits at its shift. A surface without alpha has mask 0 and is
    // turned down too.
    const auto byteChannel = [](Uint32 mask, Uint8 shift) { return mask == (0xffu << shift); };
    if (f->BytesPerPixel != 4 || !byteChannel(f->Rmask, f->Rshift) ||
        !byteChannel(f->Gmask, f->Gshift) || !byteChannel(f->Bmask, f->Bshift) ||
        !byteChannel(f->Amask, f->Ashift))
        return nullptr;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    const std::vector<Tap> columns = tapsFor(part.x, part.w, width);
    const std::vector<Tap> rows = tapsFor(part.y, part.h, height);
    const Uint8 rs = f->Rshift, gs = f->Gshift, bs = f->Bshift, as = f->Ashift;
    const Uint32 opaque = f->Amask;
    SDL_LockSurface(straight);
    const auto* src = static_cast<const Uint8*>(straight->pixels);
    for (int y = 0; y < height; ++y) {
        const Tap& ty = rows[static_cast<std::size_t>(y)];
        const auto* row0 = reinterpret_cast<const Uint32*>(src + ty.first * straight->pitch);
        const auto* row1 = reinterpret_cast<const Uint32*>(src + ty.second * straight->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < width; ++x) {
            const Tap& tx = columns[static_cast<std::size_t>(x)];
            const Uint32 p[4] = {row0[tx.first], row0[tx.second], row1[tx.first], row1[tx.second]};
            // The four products sum to 256 * 256 = 65536, which is why the sums below are shifted
            // by 16, with 32768 added first to round to nearest.
            const std::uint32_t w[4] = {(256 - tx.weight) * (256 - ty.weight),
                                        tx.weight * (256 - ty.weight),
                                        (256 - tx.weight) * ty.weight, tx.weight * ty.weight};
            if ((p[0] & p[1] & p[2] & p[3] & opaque) == opaque) {
                // Opaque (the common case): plain weighted channels.
                std::uint32_t r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    r += ((p[k] >> rs) & 0xff) * w[k];
                    g += ((p[k] >> gs) & 0xff) * w[k];
                    b += ((p[k] >> bs) & 0xff) * w[k];
                }
                dst[x] = 0xff000000u | (((r + 32768) >> 16) << 16) | (((g + 32768) >> 16) << 8) |
                         ((b + 32768) >> 16);
                continue;
            }
            // Each texel counts by its weight and its alpha; the colour comes
            // back out straight by dividing by the summed alpha weight.
            std::uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const std::uint64_t aw = ((p[k] >> as) & 0xff) * std::uint64_t{w[k]};
                a += aw;
                r += ((p[k] >> rs) & 0xff) * aw;
                g += ((p[k] >> gs) & 0xff) * aw;
                b += ((p[k] >> bs) & 0xff) * aw;
            }
            const Uint32 alpha = static_cast<Uint32>((a + 32768) >> 16);
            // Leaving here also keeps the division below away from a zero sum, because a == 0
            // always gives alpha 0.
            if (alpha == 0) {
                dst[x] = 0;
                continue;
            }
            // Half opaque red, half fully transparent: a = 255 * 32768, so alpha rounds to 128,
            // while red is 255 * a / a = 255 and keeps its full strength.
            const auto straightOf = [a](std::uint64_t c) {
                return static_cast<Uint32>(std::min<std::uint64_t>(255, (c + a / 2) / a));
            };
            dst[x] = (alpha << 24) | (straightOf(r) << 16) | (straightOf(g) << 8) | straightOf(b);
        }
    }
    SDL_UnlockSurface(straight);
    return out;
}

}  // namespace engine::sdl
