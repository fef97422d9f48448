/*
 * Caches rendered texts as textures, keyed by string, pixel size, wrap width and alignment. get()
 * marks an entry as used; endFrame() destroys those left unmarked and clears the other marks, so
 * it must run once per frame after the drawing. Returned pointers hold only until the entry is
 * dropped.
 */
#include "platform/backend/sdl/text_textures.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/backend/sdl/font_cache.h"

namespace engine::sdl {

TextTextures::~TextTextures() {
    for (auto& [key, e] : entries_)
        if (e.texture.texture)
            SDL_DestroyTexture(e.texture.texture);
}

const TextTexture* TextTextures::get(const std::string& text, int pixelSize, int wrapWidth,
                                     TextAlign align) {
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    Key key{text, pixelSize, wrapWidth, static_cast<int>(align)};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.used = true;
        return it->second.texture.texture ? &it->second.texture : nullptr;
    }
    Entry e;
    if (TTF_Font* font = fonts_.font(pixelSize)) {
        // Alignment is state of the font object, not an argument of the render call, so it is set
        // before rendering.
        TTF_SetFontWrappedAlign(font, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
            font, text.c_str(), {255, 255, 255, 255}, static_cast<Uint32>(std::max(0, wrapWidth)));
        if (s) {
            e.texture.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.texture.width = s->w;
            e.texture.height = s->h;
            SDL_FreeSurface(s);
            if (e.texture.texture)
                SDL_SetTextureBlendMode(e.texture.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Stored even when rendering failed, so a text asked for every frame is not retried every
    // frame; get() then answers nullptr from the cache.
    auto& stored = entries_[key] = e;
    return stored.texture.texture ? &stored.texture : nullptr;
}

void TextTextures::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            if (it->second.texture.texture)
                SDL_DestroyTexture(it->second.texture.texture);
            // The entry does not free its texture by itself, hence the destroy call before
            // erasing.
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace engine::sdl
