/*
 * Opens the font file once per pixel size on first request and keeps the result until destruction.
 */
#include "platform/backend/sdl/font_cache.h"

#include <algorithm>
#include <cstdio>

namespace engine::sdl {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;
}  // namespace

FontCache::FontCache(std::string fontFile) : file_(std::move(fontFile)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        problem_ = std::string("text is off: ") + TTF_GetError();
}

FontCache::~FontCache() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [size, font] : fonts_)
        if (font)
            TTF_CloseFont(font);
    if (ttfReady_)
        TTF_Quit();
}

TTF_Font* FontCache::font(int pixelSize) {
    if (!ttfReady_)
        return nullptr;
    // Clamped before the lookup, so sizes 1 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont(file_.c_str(), pixelSize);
    if (!f && problem_.empty()) {
        problem_ = "text is off: cannot open " + file_ + ": " + TTF_GetError();
        std::fprintf(stderr, "lantern: %s\n", problem_.c_str());
    }
    // A failure is stored as nullptr too, so that size is not tried again.
    fonts_[pixelSize] = f;
    return f;
}

}  // namespace engine::sdl
