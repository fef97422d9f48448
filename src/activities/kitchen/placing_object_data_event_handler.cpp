/*
 * Polls the children of its own transform and swaps the sprite of a raw chicken after a delay.
 * update() only starts routines; cookLater() waits and cook() then decides from what lies there at
 * that moment. Nothing records that a check is pending, so the waits overlap and cook() has to
 * bear being run many times on one dish.
 */
#include "activities/kitchen/placing_object_data_event_handler.h"

#include "platform/scene/world.h"

namespace lantern {

void PlacingObjectDataEventHandler::checkSetup(engine::SetupCheck& check) const {
    activity::requireNamed<engine::SpriteRenderer>(check, world(), "Chicken Cooked-1",
                                                   "SpriteRenderer", "the cooked \"Chicken\"");
    activity::requireNamed<engine::SpriteRenderer>(
        check, world(), "Chicken Cooked", "SpriteRenderer", "the cooked \"Chicken Uncooked\"");
}

void PlacingObjectDataEventHandler::update() {
    if (transform().childCount() >= 1)
        startRoutine(cookLater());
}

engine::Routine PlacingObjectDataEventHandler::cookLater() {
    co_await engine::wait(kCookSeconds);
    cook();
}

void PlacingObjectDataEventHandler::cook() {
    // Looked up after the wait, since the dish may have been taken away during the ten seconds.
    engine::Transform* first = transform().child(0);
    if (!first)
        return;
    const std::string& name = first->gameObject().name();
    engine::SpriteRenderer* cooked = nullptr;
    // Only the sprite changes, never the name, so later checks match again and set the same
    // sprite.
    if (name == "Chicken")
        cooked = cookedDrumstick_.get(world());
    else if (name == "Chicken Uncooked")
        cooked = cookedChicken_.get(world());
    else
        return;
    auto* look = first->gameObject().getComponent<engine::SpriteRenderer>();
    if (look && cooked)
        look->setSprite(cooked->sprite);
}

}  // namespace lantern
