/*
 * Works out the rectangle a sprite covers, keeps the size field usable across draw modes, and
 * starts colour tweens. bounds() feeds drawnSize() and the pivot into spriteRectBounds(), so
 * whatever changes the drawn size changes the box as well.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/anim/tween_manager.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

Bounds spriteRectBounds(const Transform& t, Vec2 size, Vec2 pivot, bool flipX) {
    const Vec3 origin = t.position();
    if (size.x == 0 && size.y == 0)
        return {origin, {}};
    float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
    // With width 4 and pivot 0.25 the span is -1 to 3, and flipped it is -3 to 1. The old right
    // edge is needed for the new left, hence the temporary.
    if (flipX) {
        // Mirrored about the pivot.
        const float mirroredLeft = -right;
        right = -left;
        left = mirroredLeft;
    }
    const float bottom = -pivot.y * size.y, top = (1 - pivot.y) * size.y;
    const Vec3 scale = t.lossyScale();
    const Quat rot = t.rotation();
    Vec3 lo{}, hi{};
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = rot.rotate(Vec3{corners[i].x * scale.x, corners[i].y * scale.y, 0}) + origin;
        // The first corner seeds both limits; starting from zero would stretch the box to the
        // world origin.
        if (i == 0) {
            lo = hi = p;
            continue;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::fromMinMax(lo, hi);
}

void SpriteRenderer::setSprite(std::shared_ptr<const Sprite> s) {
    sprite = std::move(s);
    // In sliced mode size belongs to the caller, so a new picture leaves it alone.
    if (drawMode == SpriteDrawMode::Simple && sprite)
        size = sprite->size;
}

void SpriteRenderer::setDrawMode(SpriteDrawMode mode) {
    if (mode == SpriteDrawMode::Sliced && size.x == 0 && size.y == 0 && sprite)
        size = sprite->size;
    drawMode = mode;
}

Vec2 SpriteRenderer::drawnSize() const {
    const Vec2 own = sprite ? sprite->size : Vec2{};
    if (drawMode == SpriteDrawMode::Sliced && (size.x != 0 || size.y != 0))
        return size;
    return own;
}

Bounds SpriteRenderer::bounds() const {
    const Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
    return spriteRectBounds(transform(), drawnSize(), pivot, flipX);
}

TweenHandle tweenColor(SpriteRenderer& renderer, Color to, float duration) {
    // Both callbacks hold a handle, not a reference, so a tween outliving its renderer reads a
    // default colour and writes nothing.
    Ref<SpriteRenderer> ref(renderer);
    return renderer.world().tweens().colorTween(
        renderer, [ref] { return ref ? ref->color : Color{}; }, to, duration,
        [ref](Color c) {
            if (ref)
                ref->color = c;
        });
}

}  // namespace engine
