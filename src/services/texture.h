// A picture that arrived at run time (the house ad), and the sprite that
// shows it on a UI image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sprite.h"

namespace lantern {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// A sprite cut from a whole texture. Until the renderer draws pixels from
// memory it shows a labelled stand-in of the picture's shape.
class TextureSprite : public engine::Sprite {
  public:
    static constexpr float kPixelsPerUnit = 100;
    std::shared_ptr<const Texture> texture;
};

// The rectangle (0, 0) to the texture's size with the given pivot.
std::shared_ptr<const TextureSprite> spriteFromTexture(std::shared_ptr<const Texture> texture,
                                                       engine::Vec2 pivot);

}  // namespace lantern
