// Sprite looks as textures of one SDL renderer, made once per sprite and
// pixel density and kept while they are drawn. Densities come in steps of a
// quarter, so a prop that grows while dragged is re-drawn only a few times.
// Assets are immutable, so a sprite's texture never goes stale; entries of
// sprites that no one holds any more are dropped. A sprite's own pixels are
// keyed on their buffer as well, so a sprite handed a new picture (or a new
// sprite at a freed one's address) never shows the old one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/sprite.h"

namespace engine::sdl {

class FontCache;

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;       // texels
    SDL_Surface* surface = nullptr;  // the same picture, for exact-size copies
    // The sprite's own pixels when `surface` is a view on them, kept with it.
    std::shared_ptr<const std::vector<std::uint8_t>> viewed;
    struct Sized {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    // By part (x, y, w, h in texels), size and flips.
    std::map<std::tuple<int, int, int, int, int, int, int>, Sized> sized;
    struct Turned {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    // By part, size, mirroring and angle (hundredths of a degree).
    std::map<std::tuple<int, int, int, int, int, int, int, int>, Turned> turned;
};

class SpriteTextures {
  public:
    SpriteTextures(SDL_Renderer* renderer, FontCache& fonts, std::string contentRoot);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture for drawing `sprite` at about `pixelsPerUnit` screen pixels
    // per world unit, or nullptr when nothing can be made of it. A sprite
    // carrying pixels, or else naming a PNG, uses that picture at its own
    // resolution; pixels that do not fit their size are reported once and
    // the sprite drawn as if it had none, and a PNG that cannot be loaded is
    // reported once and the sprite drawn from its shapes.
    SpriteTexture* get(const std::shared_ptr<const Sprite>& sprite, float pixelsPerUnit);

    // `part` of the picture (texels) resampled to exactly width × height and
    // mirrored as `flip` says (SDL_RendererFlip bits), so it can be copied
    // one to one:
    // the software renderer blends an unscaled, unflipped copy many times
    // faster than a scaled or mirrored one. Made on first use and kept while
    // it is drawn; nullptr when the size is out of range.
    SDL_Texture* exactSize(SpriteTexture& texture, const SDL_Rect& part, int width, int height,
                           int flip);

    // `part` scaled to width × height, turned by `centidegrees` hundredths
    // of a degree anticlockwise and mirrored top to bottom when asked, as
    // its bounding box, for one-to-one copies of turned props. nullptr when
    // out of range.
    const SpriteTexture::Turned* turnedCopy(SpriteTexture& texture, const SDL_Rect& part, int width,
                                            int height, int centidegrees, bool mirrored);

    // Texels of exact-size copies made per frame at most; beyond it the
    // picture is scaled while drawn, so a whole scene changing size at once
    // (a zoom) spreads the work over a few frames. A one-off picture wants
    // no limit.
    static constexpr long kDefaultCopyBudget = 4L * 1024 * 1024;
    void setCopyBudget(long texelsPerFrame) { copyBudget_ = texelsPerFrame; }

    // Texels of sprite looks drawn for the first time per frame at most (the
    // first new look of a frame is always drawn); a look over the budget is
    // left out of this frame and drawn in a later one. A scene's first frame
    // meets every look of the scene at once: this spreads it over a few
    // frames, while the screen fader still covers the screen, instead of one
    // long frame. A one-off picture wants no limit.
    static constexpr long kDefaultDrawBudget = 1024L * 1024;
    void setDrawBudget(long texelsPerFrame) { drawBudget_ = texelsPerFrame; }

    // Drops textures unused for a while and those of released sprites.
    void endFrame();
    // Problems met so far (one line each, once per sprite), for the log.
    std::vector<std::string> takeProblems();

    // The density step a wanted density is drawn at (exposed for tests).
    static float densityStep(float pixelsPerUnit);

  private:
    using Pixels = std::weak_ptr<const std::vector<std::uint8_t>>;
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        Pixels pixels;  // the buffer a pixel entry was made from
        int pixelWidth = 0, pixelHeight = 0;
        SpriteTexture texture;
        std::uint64_t lastUsed = 0;
    };
    struct BadPixels {
        std::weak_ptr<const Sprite> sprite;
        Pixels pixels;
        int pixelWidth = 0, pixelHeight = 0;
    };
    bool samePixels(const Pixels& pixels, int w, int h, const Sprite& sprite) const;
    SDL_Renderer* renderer_;
    FontCache& fonts_;
    std::string contentRoot_;
    std::map<std::pair<const Sprite*, int>, Entry> entries_;
    std::map<const Sprite*, std::weak_ptr<const Sprite>> badImages_;
    std::map<const Sprite*, BadPixels> badPixels_;
    std::vector<std::string> problems_;
    std::uint64_t frame_ = 0;
    long copiedTexels_ = 0;  // exact-size copies made this frame
    long copyBudget_ = kDefaultCopyBudget;
    long drawnTexels_ = 0;  // looks drawn anew this frame
    long drawBudget_ = kDefaultDrawBudget;
};

}  // namespace engine::sdl
