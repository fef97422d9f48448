/*
 * Turns a press, its drag reports and the release into a moving piece. The press must come first,
 * because dragging reuses the offset it stores and releasing reuses its pick-up position; in each
 * step the derived hook runs after the piece's own bookkeeping.
 */
#include "activities/common/activity_drag.h"

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace lantern {

engine::Vec3 ActivityDrag::pointerWorld() const {
    engine::Vec3 w = world().render().screenToWorld(world().input().pointerPosition());
    w.z = 0;
    return w;
}

engine::SpriteRenderer* ActivityDrag::ownRenderer() const {
    return gameObject().getComponent<engine::SpriteRenderer>();
}

void ActivityDrag::onPointerDown() {
    offset = transform().position() - pointerWorld();
    originalPosition = transform().position();
    pressed();
    if (ActionDownEvent.hasSubscribers())
        ActionDownEvent.raise();
}

void ActivityDrag::onPointerDrag() {
    // A piece at x 5 gripped at x 4 has offset 1, so a finger at x 7 puts it at x 8 and it does
    // not jump.
    const engine::Vec3 t = pointerWorld() + offset;
    transform().setPosition({t.x, t.y, 0});
    dragged(t);
}

void ActivityDrag::onPointerUp() {
    transform().setPosition(originalPosition);
    released();
    if (ActionUpEvent.hasSubscribers())
        ActionUpEvent.raise();
}

}  // namespace lantern
