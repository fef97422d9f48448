/*
 * Makes SDL textures for sprites and caches them by sprite address and a step number. get() finds
 * or builds an entry, preferring the sprite's own pixels, then its image file, then its shapes; a
 * source that fails is remembered and get() calls itself to reach the next one. exactSize() and
 * turnedCopy() resample the surface kept in an entry and hang the results on that entry.
 * endFrame() has to run once per frame, after drawing: it advances the counter that ages the
 * textures and resets both texel budgets, and textures handed out earlier may be destroyed there.
 */
#include "platform/backend/sdl/sprite_textures.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/sprite_raster.h"

namespace engine::sdl {

namespace {
constexpr float kMinDensity = 16;
constexpr float kMaxDensity = 512;
constexpr float kDensityRatio = 1.25f;
constexpr std::uint64_t kKeepFrames = 300;
// Exact-size copies follow a prop's scale, which may change every frame
// while it is dragged: a copy not drawn in the last two frames goes, and a
// sprite keeps at most a few dozen.
constexpr std::uint64_t kKeepSizedFrames = 2;
constexpr std::size_t kMostSizes = 32;
// A limit on the product, not on either side: 4096 × 1024 passes. It equals the default copy
// budget, so under that budget a permitted copy fits into a frame that has made none yet.
constexpr long kMostSizedTexels = 2048L * 2048L;

// Works in place on four-byte pixels, which resizedCopy() delivers as ARGB8888. Rows are found
// through the pitch because a surface may pad them.
void mirror(SDL_Surface* s, int flip) {
    if (flip == SDL_FLIP_NONE)
        return;
    SDL_LockSurface(s);
    auto row = [s](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    };
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < s->h; ++y)
            std::reverse(row(y), row(y) + s->w);
    // Halving the height leaves the middle row of an odd height alone: with 5 rows, 0 swaps with 4
    // and 1 with 3.
    if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < s->h / 2; ++y)
            std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
    SDL_UnlockSurface(s);
}

// Entries hold raw SDL pointers and have no destructor that frees them, so this must run before an
// entry is erased or overwritten. The surface is freed before the reset drops `viewed`, whose
// pixels it may be sharing.
void release(SpriteTexture& t) {
    for (auto& [size, s] : t.sized)
        SDL_DestroyTexture(s.texture);
    for (auto& [key, s] : t.turned)
        SDL_DestroyTexture(s.texture);
    if (t.texture)
        SDL_DestroyTexture(t.texture);
    if (t.surface)
        SDL_FreeSurface(t.surface);
    t = {};
}
// Pictures from files and sprites' own pixels are drawn at their own
// resolution: one entry each.
constexpr int kImageStep = -1;
// Negative, so neither key can collide with a density step, which starts at 0.
constexpr int kPixelsStep = -2;

int stepIndex(float pixelsPerUnit) {
    const float clamped = std::clamp(std::isfinite(pixelsPerUnit) ? pixelsPerUnit : kMinDensity,
                                     kMinDensity, kMaxDensity);
    // Rounds up, so a look is drawn at the wanted density or finer. The small subtraction keeps a
    // density that lies on a step from slipping to the next through rounding error: 20 gives
    // log(1.25) / log(1.25), about 1, and must stay step 1.
    return static_cast<int>(
        std::ceil(std::log(clamped / kMinDensity) / std::log(kDensityRatio) - 1e-4f));
}
}  // namespace

// Example: 30 lies 2.8 steps above 16, so step 3 is taken and the result is 16 × 1.25³ = 31.25.
// The clamp applies before rounding up, so the highest step, 16, comes out near 568 rather than
// 512.
float SpriteTextures::densityStep(float pixelsPerUnit) {
    return kMinDensity * std::pow(kDensityRatio, static_cast<float>(stepIndex(pixelsPerUnit)));
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, FontCache& fonts, std::string contentRoot)
    : renderer_(renderer), fonts_(fonts), contentRoot_(std::move(contentRoot)) {}

// SDL destroys a renderer's textures along with it, so this cache has to go before its renderer
// does.
SpriteTextures::~SpriteTextures() {
    for (auto& [key, e] : entries_)
        release(e.texture);
}

bool SpriteTextures::samePixels(const Pixels& pixels, int w, int h, const Sprite& sprite) const {
    // An expired buffer locks to null and so never matches a live one, even
    // when a new buffer took its address.
    return w == sprite.pixelWidth && h == sprite.pixelHeight && sprite.pixels &&
           pixels.lock() == sprite.pixels;
}

SpriteTexture* SpriteTextures::get(const std::shared_ptr<const Sprite>& sprite,
                                   float pixelsPerUnit) {
    if (!sprite)
        return nullptr;
    // A failure counts only for the same live sprite with the same buffer and size. New pixels are
    // therefore tried afresh, and a new sprite at a reused address does not inherit the verdict.
    auto badPixels = badPixels_.find(sprite.get());
    const bool pixelsKnownBad = badPixels != badPixels_.end() &&
                                badPixels->second.sprite.lock() == sprite &&
                                samePixels(badPixels->second.pixels, badPixels->second.pixelWidth,
                                           badPixels->second.pixelHeight, *sprite);
    const bool fromPixels = sprite->pixels && !pixelsKnownBad;
    // A failed file is remembered for the sprite's lifetime, so the disk is not read again every
    // frame.
    auto bad = badImages_.find(sprite.get());
    const bool knownBad = bad != badImages_.end() && bad->second.lock() == sprite;
    const bool fromFile = !fromPixels && !sprite->imageFile.empty() && !knownBad;
    const int step = fromPixels ? kPixelsStep : fromFile ? kImageStep : stepIndex(pixelsPerUnit);
    const auto key = std::make_pair(sprite.get(), step);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // The address may have been reused by a new sprite since, and a
        // sprite's pixels may have been swapped for a new picture.
        const Entry& e = it->second;
        if (e.sprite.lock() == sprite &&
            (!fromPixels || samePixels(e.pixels, e.pixelWidth, e.pixelHeight, *sprite))) {
            it->second.lastUsed = frame_;
            // An entry without a texture is a remembered failure: it answers nullptr without
            // repeating the work.
            return it->second.texture.texture ? &it->second.texture : nullptr;
        }
        release(it->second.texture);
        entries_.erase(it);
    }

    SDL_Surface* surface = nullptr;
    if (fromPixels) {
        std::string error;
        surface = spritePixelsSurface(*sprite, error);
        if (!surface) {
            // Recorded before the call below, which then sees the pixels as bad and moves on to
            // the file or the shapes. Without the record the two calls would repeat without end.
            badPixels_[sprite.get()] = {sprite, sprite->pixels, sprite->pixelWidth,
                                        sprite->pixelHeight};
            problems_.push_back("Sprite \"" + sprite->name + "\": " + error +
                                "; drawn without them");
            return get(sprite, pixelsPerUnit);
        }
    } else if (fromFile) {
        std::string error;
        surface = loadSpriteImage(*sprite, contentRoot_, error);
        if (!surface) {
            // As with bad pixels, the record is what ends the recursion; the next call draws the
            // shapes.
            badImages_[sprite.get()] = sprite;
            problems_.push_back("Sprite \"" + sprite->name + "\": " + error +
                                "; drawn from its shapes");
            return get(sprite, pixelsPerUnit);
        }
    } else {
        const RasterSize size = rasterSize(*sprite, densityStep(pixelsPerUnit));
        const long texels = static_cast<long>(size.width) * size.height;
        // No entry is stored when the budget is spent, so a later frame tries again. With the
        // default of 1048576 texels, one 1024 × 1024 look uses up the frame. Only shapes count
        // here, not files or own pixels.
        if (drawnTexels_ > 0 && drawnTexels_ + texels > drawBudget_)
            return nullptr;
        drawnTexels_ += texels;
        surface = rasteriseSprite(*sprite, densityStep(pixelsPerUnit), fonts_);
    }
    Entry e;
    e.sprite = sprite;
    if (fromPixels) {
        e.pixels = sprite->pixels;
        e.pixelWidth = sprite->pixelWidth;
        e.pixelHeight = sprite->pixelHeight;
    }
    e.lastUsed = frame_;
    if (surface) {
        // The surface shares the sprite's buffer, so the entry holds it for as long as later
        // copies may read from it.
        if (fromPixels)
            e.texture.viewed = sprite->pixels;
        e.texture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        e.texture.width = surface->w;
        e.texture.height = surface->h;
        // Owned by the entry even if the texture could not be made; release() frees it.
        e.texture.surface = surface;
        if (e.texture.texture) {
            SDL_SetTextureBlendMode(e.texture.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture.texture, SDL_ScaleModeLinear);
        }
    }
    // The key is free at this point, either never found or erased above, so no older texture is
    // overwritten and leaked.
    auto& stored = entries_[key] = e;
    return stored.texture.texture ? &stored.texture : nullptr;
}

void SpriteTextures::endFrame() {
    ++frame_;
    copiedTexels_ = 0;
    drawnTexels_ = 0;
    std::erase_if(badImages_, [](const auto& kv) { return kv.second.expired(); });
    std::erase_if(badPixels_, [](const auto& kv) { return kv.second.sprite.expired(); });
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A picture whose buffer is gone was replaced: its copy goes now,
        // not after the usual wait.
        const bool replaced = it->first.second == kPixelsStep && it->second.pixels.expired();
        if (it->second.sprite.expired() || replaced || frame_ - it->second.lastUsed > kKeepFrames) {
            release(it->second.texture);
            it = entries_.erase(it);
        } else {
            // Destroys the texture as it answers, since erasing the map node would not. A copy
            // last used in frame 10 survives the ends of frames 10 and 11 and goes at the end of
            // frame 12.
            auto stale = [&](auto& kv) {
                if (frame_ - kv.second.lastUsed <= kKeepSizedFrames)
                    return false;
                SDL_DestroyTexture(kv.second.texture);
                return true;
            };
            std::erase_if(it->second.texture.sized, stale);
            std::erase_if(it->second.texture.turned, stale);
            ++it;
        }
    }
}

SDL_Texture* SpriteTextures::exactSize(SpriteTexture& t, const SDL_Rect& part, int width,
                                       int height, int flip) {
    if (!t.surface || width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 ||
        static_cast<long>(width) * height > kMostSizedTexels)
        return nullptr;
    // The flip is part of the key because mirroring is baked into the copy.
    const auto key = std::make_tuple(part.x, part.y, part.w, part.h, width, height, flip);
    auto it = t.sized.find(key);
    if (it != t.sized.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    // The budget is shared with turnedCopy(). Copies found above cost nothing, so a steady picture
    // stays available however little is left.
    if (copiedTexels_ + static_cast<long>(width) * height > copyBudget_)
        return nullptr;
    copiedTexels_ += static_cast<long>(width) * height;
    // Makes room by dropping the copy that has gone unused longest.
    if (t.sized.size() >= kMostSizes) {
        auto oldest = std::min_element(t.sized.begin(), t.sized.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.texture);
        t.sized.erase(oldest);
    }
    SDL_Surface* copy = resizedCopy(t.surface, part, width, height);
    if (!copy)
        return nullptr;
    mirror(copy, flip);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, copy);
    SDL_FreeSurface(copy);
    if (!tex)
        return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    t.sized[key] = {tex, frame_};
    return tex;
}

const SpriteTexture::Turned* SpriteTextures::turnedCopy(SpriteTexture& t, const SDL_Rect& part,
                                                        int width, int height, int centidegrees,
                                                        bool mirrored) {
    if (!t.surface || width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 ||
        static_cast<long>(width) * height > kMostSizedTexels)
        return nullptr;
    const auto key =
        std::make_tuple(part.x, part.y, part.w, part.h, width, height, centidegrees, mirrored);
    auto it = t.turned.find(key);
    if (it != t.turned.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (copiedTexels_ + static_cast<long>(width) * height > copyBudget_)
        return nullptr;
    // Charged at the size before turning: 100 × 100 at 45 degrees counts as 10000 texels, although
    // its bounding box is about 141 on a side.
    copiedTexels_ += static_cast<long>(width) * height;
    if (t.turned.size() >= kMostSizes) {
        auto oldest = std::min_element(t.turned.begin(), t.turned.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.texture);
        t.turned.erase(oldest);
    }
    // The qualifier is needed because this method hides the free function of the same name.
    SDL_Surface* copy =
        sdl::turnedCopy(t.surface, part, width, height, centidegrees / 100.0, mirrored);
    if (!copy)
        return nullptr;
    SpriteTexture::Turned turned{SDL_CreateTextureFromSurface(renderer_, copy), copy->w, copy->h,
                                 frame_};
    SDL_FreeSurface(copy);
    if (!turned.texture)
        return nullptr;
    SDL_SetTextureBlendMode(turned.texture, SDL_BLENDMODE_BLEND);
    // The pointer leads into a map node, which stays put while others come and go, but ends when
    // this copy is evicted or ages out.
    return &(t.turned[key] = turned);
}

// Empties the list while handing it over, so a problem is reported once.
std::vector<std::string> SpriteTextures::takeProblems() {
    return std::exchange(problems_, {});
}

}  // namespace engine::sdl
