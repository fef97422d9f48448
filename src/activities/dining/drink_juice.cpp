/*
 * Each frame the first child of this object is looked at, logged when its id changes, and, if it
 * carries a cup's name, its juice renderer is passed to emptyCup.
 */
#include "activities/dining/drink_juice.h"

#include "activities/dining/cup_juice.h"
#include "platform/scene/world.h"

namespace lantern {

void DrinkJuice::update() {
    if (transform().childCount() == 0) {
        // Forgetting the id lets the same object be logged again when it comes back.
        lastSeen_ = 0;
        return;
    }
    engine::Transform& held = *transform().child(0);
    const engine::GameObject& cup = held.gameObject();
    if (cup.id() != lastSeen_) {
        lastSeen_ = cup.id();
        world().log("DrinkJuice: " + world().pathOf(gameObject()) + " holds \"" + cup.name() +
                    "\"");
    }
    if (!isCupName(cup.name()))
        return;
    if (engine::SpriteRenderer* juice = juiceOf(held))
        emptyCup(*juice);
}

}  // namespace lantern
