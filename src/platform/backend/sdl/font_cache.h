// The game's one typeface at every pixel size drawn so far. Text is drawn
// with DejaVu Sans; a missing font file is reported once and text is then
// left out rather than stopping the game.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>

namespace engine::sdl {

class FontCache {
  public:
    explicit FontCache(std::string fontFile = LANTERN_DEFAULT_FONT);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (clamped to a sane range), or nullptr when the
    // font cannot be opened.
    TTF_Font* font(int pixelSize);
    // Why the font could not be opened; empty while it opens.
    const std::string& problem() const { return problem_; }

  private:
    std::string file_;
    std::map<int, TTF_Font*> fonts_;
    std::string problem_;
    bool ttfReady_ = false;
};

}  // namespace engine::sdl
