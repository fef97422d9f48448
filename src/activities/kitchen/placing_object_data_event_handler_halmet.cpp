/*
 * Makes a single adjustment to what hangs below this object, with check as the one-shot latch that
 * update() clears.
 */
#include "activities/kitchen/placing_object_data_event_handler_halmet.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace lantern {

void PlacingObjectDataEventHandlerHalmet::awake() {
    check = true;
}

void PlacingObjectDataEventHandlerHalmet::start() {
    check = true;
}

void PlacingObjectDataEventHandlerHalmet::update() {
    if (!check)
        return;
    // Cleared before the lookups, so a first frame without a helmet uses up the attempt too.
    check = false;
    engine::Transform* hanging = transform().child(0);
    const engine::Transform* helmet = hanging ? hanging->child(0) : nullptr;
    if (!helmet || !helmet->gameObject().compareTag("Halmet"))
        return;
    const engine::Vec3 p = hanging->position();
    // A prop at y 2 moves to 1.5, and its z becomes 0.
    hanging->setPosition({p.x, p.y - kDrop, 0});
}

}  // namespace lantern
