// A picture that arrived at run time (the house ad), and the sprite that
// shows it on a UI image.
#pragma once

#include <memory>

#include "platform/app/web_client.h"
#include "platform/render/sprite.h"

namespace lantern {

// The web client's decoded picture as it is, so the one that arrives is kept
// and shown without a copy of its pixels.
using Texture = engine::DecodedPicture;

// A sprite cut from a whole texture, drawing the texture's own pixels (shared
// with it, not copied). A texture whose pixels do not fill its size (or none)
// gets a labelled stand-in of its shape instead.
class TextureSprite : public engine::Sprite {
  public:
    static constexpr float kPixelsPerUnit = 100;
    std::shared_ptr<const Texture> texture;
};

// The rectangle (0, 0) to the texture's size with the given pivot.
std::shared_ptr<const TextureSprite> spriteFromTexture(std::shared_ptr<const Texture> texture,
                                                       engine::Vec2 pivot);

}  // namespace lantern
