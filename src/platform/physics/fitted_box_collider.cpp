/*
 * Turns the drawn size and pivot of an object's sprite into its box's offset and size; without a
 * sprite the box keeps its values.
 */
#include "platform/physics/fitted_box_collider.h"

#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"

namespace engine {

void fitBoxColliderToSprite(BoxCollider2D& box) {
    const auto* r = box.gameObject().getComponent<SpriteRenderer>();
    if (!r || !r->sprite)
        return;
    const Vec2 size = r->drawnSize();
    const Vec2 pivot = r->sprite->pivot;
    // Pivot (0.5, 0) with size 2 x 4 gives offset (0, 2).
    Vec2 offset{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
    if (r->flipX)
        offset.x = -offset.x;
    box.offset = offset;
    // The offset above keeps the sign: width -2 with pivot.x 0 spans -2 to 0.
    box.size = {size.x < 0 ? -size.x : size.x, size.y < 0 ? -size.y : size.y};
    box.shapeChanged();
}

BoxCollider2D& addBoxColliderFittedToSprite(GameObject& object) {
    auto& box = object.addComponent<BoxCollider2D>();
    fitBoxColliderToSprite(box);
    return box;
}

}  // namespace engine
