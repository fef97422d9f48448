/*
 * Wraps an item lying on the spot's point by sending off a coloured box. An update that finds an
 * item and a raised flag closes the collider and calls packBox, which lowers the flag, advances
 * the count and has withDrawBox copy the matching template. Count and flag are static, so spots
 * share them.
 */
#include "activities/gifts/gift_event_handler.h"

#include <string>

#include "core/placing_object_data.h"
#include "platform/anim/tween_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

void GiftEventHandler::resetClassWideState() {
    count = 0;
    check = true;
}

void GiftEventHandler::checkSetup(engine::SetupCheck& setup) const {
    if (!pink)
        setup.field("pink", "is empty");
    if (!blue)
        setup.field("blue", "is empty");
    if (!green)
        setup.field("green", "is empty");
    if (!getComponent<engine::BoxCollider2D>())
        setup.problem("needs a BoxCollider2D on its object (closed while a gift is wrapped)");
    if (!getComponent<PlacingObjectData>())
        setup.problem("needs a PlacingObjectData on its object (the item is put on the spot)");
    if (transform().childCount() == 0)
        setup.problem("needs a child, the point the item is put on");
}

// Statics outlive a scene, so a starting spot sets the rotation back.
void GiftEventHandler::start() {
    count = 0;
    check = true;
}

bool GiftEventHandler::itemOnPoint() const {
    const engine::Transform* point = transform().child(0);
    return point && point->childCount() > 0;
}

void GiftEventHandler::update() {
    // The item stays on its point, so without the flag a box would be made on each update.
    if (!itemOnPoint() || !check)
        return;
    if (auto* spot = getComponent<engine::BoxCollider2D>())
        spot->setEnabled(false);
    packBox();
}

void GiftEventHandler::packBox() {
    if (!check)
        return;
    check = false;
    world().log(std::to_string(count));
    ++count;
    // Counts run 1, 2, 3, 1: from 3 the increment gives 4, which becomes 1, pink again. Zero is
    // just the state before the first box.
    if (count == 4)
        count = 1;
    withDrawBox();
}

void GiftEventHandler::withDrawBox() {
    const engine::Ref<engine::GameObject>& chosen = count == 1 ? pink : count == 2 ? blue : green;
    engine::GameObject* original = chosen.get();
    engine::GameObject* start = pink.get();
    if (!original || !start) {
        world().log("GiftEventHandler: a wrapped-box template is missing; no box this time");
        return;
    }
    engine::GameObject& box = world().instantiate(*original);
    box.transform().setPosition(start->transform().position());
    box.transform().setRotation({});
    // The target is a position, not an offset: a box at x 2 slides to 7.
    world().tweens().moveX(box.transform(), box.transform().position().x + kSlideDistance,
                           kSlideSeconds);
}

}  // namespace lantern
