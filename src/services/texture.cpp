#include "services/texture.h"

namespace lantern {

std::shared_ptr<const TextureSprite> spriteFromTexture(std::shared_ptr<const Texture> texture,
                                                       engine::Vec2 pivot) {
    auto s = std::make_shared<TextureSprite>();
    s->name = "house ad";
    if (texture)
        s->size = {texture->width / TextureSprite::kPixelsPerUnit,
                   texture->height / TextureSprite::kPixelsPerUnit};
    s->pivot = pivot;
    engine::SpriteShape face;
    face.kind = engine::SpriteShape::Kind::Rect;
    face.fill = {0.95f, 0.92f, 0.8f, 1};
    face.outline = {0.3f, 0.3f, 0.3f, 1};
    s->shapes.push_back(face);
    s->label = "New game!";
    s->texture = std::move(texture);
    return s;
}

}  // namespace lantern
