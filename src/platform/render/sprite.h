// Sprites: a picture with a size in world units and a pivot. Until real art
// exists every sprite has a procedural look (shapes, colours, a label) that
// the desktop backend rasterises once; a sprite may instead name a PNG file
// or carry pixels made at run time (a downloaded picture).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/asset.h"

namespace engine {

// One drawable shape, in the sprite's own unit square: (0,0) bottom-left,
// (1,1) top-right, so a look scales with the sprite's size.
struct SpriteShape {
    enum class Kind { Rect, RoundedRect, Ellipse, Polygon };
    Kind kind = Kind::Rect;
    Vec2 min{0, 0};  // bounding box of the shape in unit coordinates
    Vec2 max{1, 1};
    float cornerRadius = 0.15f;  // RoundedRect, as a fraction of the smaller side
    std::vector<Vec2> points;    // Polygon, unit coordinates
    Color fill{1, 1, 1, 1};
    Color outline{0, 0, 0, 0};   // alpha 0: no outline
    float outlineWidth = 0.03f;  // fraction of the smaller side
};

class Sprite : public Asset {
  public:
    static constexpr const char* kKind = "sprite";
    Vec2 size{1, 1};         // world units at scale 1
    Vec2 pivot{0.5f, 0.5f};  // fraction of the size; (0.5, 0.5) is the centre
    // Sliced drawing keeps these borders (world units: left, bottom, right, top) unscaled.
    float border[4] = {0, 0, 0, 0};
    std::vector<SpriteShape> shapes;  // drawn in order (a composite look)
    std::string label;                // short text drawn on top, may be empty
    Color labelColor{0.1f, 0.1f, 0.1f, 1};
    std::string imageFile;  // PNG under the content folder; overrides shapes
    // RGBA8 pixels, pixelWidth * pixelHeight * 4 bytes, top row first, straight
    // alpha; override imageFile and shapes. Shared, so a sprite costs no copy
    // of a picture someone else keeps; a new picture needs a new buffer (the
    // backend keys its textures on the buffer, never on its contents).
    // Pixels that do not fill their size exactly are reported once and the
    // sprite is drawn as if it had none.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    int pixelWidth = 0, pixelHeight = 0;
};

}  // namespace engine
