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
// Pictures from files are drawn at their own resolution: one entry each.
constexpr int kImageStep = -1;

int stepIndex(float pixelsPerUnit) {
    const float clamped = std::clamp(std::isfinite(pixelsPerUnit) ? pixelsPerUnit : kMinDensity,
                                     kMinDensity, kMaxDensity);
    return static_cast<int>(
        std::ceil(std::log(clamped / kMinDensity) / std::log(kDensityRatio) - 1e-4f));
}
}  // namespace

float SpriteTextures::densityStep(float pixelsPerUnit) {
    return kMinDensity * std::pow(kDensityRatio, static_cast<float>(stepIndex(pixelsPerUnit)));
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, FontCache& fonts, std::string contentRoot)
    : renderer_(renderer), fonts_(fonts), contentRoot_(std::move(contentRoot)) {}

SpriteTextures::~SpriteTextures() {
    for (auto& [key, e] : entries_)
        if (e.texture.texture)
            SDL_DestroyTexture(e.texture.texture);
}

const SpriteTexture* SpriteTextures::get(const std::shared_ptr<const Sprite>& sprite,
                                         float pixelsPerUnit) {
    if (!sprite)
        return nullptr;
    auto bad = badImages_.find(sprite.get());
    const bool knownBad = bad != badImages_.end() && bad->second.lock() == sprite;
    const bool fromFile = !sprite->imageFile.empty() && !knownBad;
    const auto key = std::make_pair(sprite.get(), fromFile ? kImageStep : stepIndex(pixelsPerUnit));
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // The address may have been reused by a new sprite since.
        if (it->second.sprite.lock() == sprite) {
            it->second.lastUsed = frame_;
            return it->second.texture.texture ? &it->second.texture : nullptr;
        }
        if (it->second.texture.texture)
            SDL_DestroyTexture(it->second.texture.texture);
        entries_.erase(it);
    }

    SDL_Surface* surface = nullptr;
    if (fromFile) {
        std::string error;
        surface = loadSpriteImage(*sprite, contentRoot_, error);
        if (!surface) {
            badImages_[sprite.get()] = sprite;
            problems_.push_back("Sprite \"" + sprite->name + "\": " + error +
                                "; drawn from its shapes");
            return get(sprite, pixelsPerUnit);
        }
    } else {
        surface = rasteriseSprite(*sprite, densityStep(pixelsPerUnit), fonts_);
    }
    Entry e;
    e.sprite = sprite;
    e.lastUsed = frame_;
    if (surface) {
        e.texture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        e.texture.width = surface->w;
        e.texture.height = surface->h;
        SDL_FreeSurface(surface);
        if (e.texture.texture) {
            SDL_SetTextureBlendMode(e.texture.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture.texture, SDL_ScaleModeLinear);
        }
    }
    auto& stored = entries_[key] = e;
    return stored.texture.texture ? &stored.texture : nullptr;
}

void SpriteTextures::endFrame() {
    ++frame_;
    std::erase_if(badImages_, [](const auto& kv) { return kv.second.expired(); });
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired() || frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture.texture)
                SDL_DestroyTexture(it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::string> SpriteTextures::takeProblems() {
    return std::exchange(problems_, {});
}

}  // namespace engine::sdl
