// Rendered texts as textures, white, so a colour change or a fade costs no
// new rendering; a text is rendered again only when its string, size, wrap
// width or alignment changes. Texts not drawn in a frame are dropped.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>

namespace engine::sdl {

class FontCache;

enum class TextAlign { Left, Center, Right };

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

class TextTextures {
  public:
    TextTextures(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // `wrapWidth` in pixels (0: break only at newlines). nullptr for empty
    // text or when the font is missing.
    const TextTexture* get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align);
    void endFrame();

  private:
    using Key = std::tuple<std::string, int, int, int>;
    struct Entry {
        TextTexture texture;
        bool used = true;
    };
    SDL_Renderer* renderer_;
    FontCache& fonts_;
    std::map<Key, Entry> entries_;
};

}  // namespace engine::sdl
