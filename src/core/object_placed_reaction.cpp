/*
 * Links a reaction to the placement area on its own object while it is enabled: a landing raised
 * by the area reaches the derived class's StartEffect.
 */
#include "core/object_placed_reaction.h"

#include "core/placing_object_data.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

void ObjectPlacedReaction::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<PlacingObjectData>())
        check.problem(
            "needs a PlacingObjectData on its own object: the area whose landings it "
            "follows");
}

void ObjectPlacedReaction::onEnable() {
    // The lambda holds a bare this, so the subscription is filed under this as owner and onDisable
    // can remove it by that key.
    if (auto* area = gameObject().getComponent<PlacingObjectData>())
        area->OnObjectPlaced.subscribe([this](engine::Transform* p) { StartEffect(p); }, this);
}

void ObjectPlacedReaction::onDisable() {
    if (auto* area = gameObject().getComponent<PlacingObjectData>())
        area->OnObjectPlaced.unsubscribeOwner(this);
}

void ObjectPlacedReaction::reportOnce(const std::string& why) {
    if (reported_)
        return;
    // One flag covers every message, so a different reason later on is not logged either.
    reported_ = true;
    world().log(world().pathOf(gameObject()) + ": " + why);
}

}  // namespace lantern
