// A sprite drawn in the world at its object's transform.
//
// The drawn rectangle is the sprite's size (or, in sliced mode, `size`)
// placed so that the pivot sits on the object's position, then scaled by the
// object's lossy scale and turned by its world rotation. flipX mirrors the
// picture about the pivot. bounds() is the world-space box around that
// rectangle; without a sprite it is an empty box at the object's position.
#pragma once

#include <memory>
#include <string_view>

#include "platform/anim/tween.h"
#include "platform/base/math.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/scene/fwd.h"
#include "platform/scene/type_registry.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

template <>
struct EnumNames<SpriteDrawMode> {
    static constexpr std::string_view names[] = {"Simple", "Sliced"};
};

// World box around a sprite-like rectangle of `size` with `pivot` (fractions of
// the size) on `t`.
Bounds spriteRectBounds(const Transform& t, Vec2 size, Vec2 pivot, bool flipX);

class SpriteRenderer : public Renderer {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // The drawn size in sliced mode (world units at scale 1). (0, 0) means
    // "not set yet": the sprite's own size is drawn.
    Vec2 size;
    bool flipX = false;

    // Keeps `size` in step with the picture while drawing simply, so a later
    // switch to sliced mode starts from the sprite's own size.
    void setSprite(std::shared_ptr<const Sprite> s);
    // Switching to sliced mode with no size set takes the sprite's size, so
    // reading `size` right after the switch gives the size on screen.
    void setDrawMode(SpriteDrawMode mode);
    // The size of the rectangle drawn, before scale.
    Vec2 drawnSize() const;

    Bounds bounds() const override;
};

// Tweens the renderer's colour from whatever it is when the tween starts (after
// any delay; each loop restarts from there). The renderer is the tween's
// target: pause or kill it with world.tweens().pauseAll(renderer).
TweenHandle tweenColor(SpriteRenderer& renderer, Color to, float duration);

}  // namespace engine
