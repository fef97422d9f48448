/*
 * Builds a sprite for a downloaded picture, sharing its pixels when they are complete and falling
 * back to a labelled rectangle when they are not.
 */
#include "services/texture.h"

namespace lantern {

std::shared_ptr<const TextureSprite> spriteFromTexture(std::shared_ptr<const Texture> texture,
                                                       engine::Vec2 pivot) {
    auto s = std::make_shared<TextureSprite>();
    s->name = "house ad";
    // A 200 by 100 picture becomes 2 by 1 units; with no texture the size keeps its default.
    if (texture)
        s->size = {texture->width / TextureSprite::kPixelsPerUnit,
                   texture->height / TextureSprite::kPixelsPerUnit};
    s->pivot = pivot;
    // Four bytes per pixel are expected, so 2 by 3 needs exactly 24; the casts make the
    // multiplication run in size_t.
    const bool whole = texture && texture->width > 0 && texture->height > 0 &&
                       texture->rgba.size() == static_cast<std::size_t>(texture->width) *
                                                   static_cast<std::size_t>(texture->height) * 4;
    if (whole) {
        // Shares the texture's pixels and keeps the texture alive with them.
        s->pixels = std::shared_ptr<const std::vector<std::uint8_t>>(texture, &texture->rgba);
        s->pixelWidth = texture->width;
        s->pixelHeight = texture->height;
        s->texture = std::move(texture);
        return s;
    }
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
