/*
 * Finds a cup's juice by its place in the hierarchy, not by name, and fills or empties the cup by
 * changing the renderer's colour, so the juice object itself stays active.
 */
#include "activities/dining/cup_juice.h"

#include "platform/scene/game_object.h"

namespace lantern {

bool isCupName(std::string_view name) {
    return name == "Cup 1" || name == "Cup 2" || name == "Cup 3";
}

engine::SpriteRenderer* juiceOf(const engine::Transform& cup) {
    if (cup.childCount() == 0)
        return nullptr;
    const engine::Transform* inside = cup.child(0);
    if (inside->childCount() == 0)
        return nullptr;
    // A nested child without a renderer also gives nullptr.
    return inside->child(0)->gameObject().getComponent<engine::SpriteRenderer>();
}

void fillCup(engine::SpriteRenderer& juice) {
    juice.color = {1, 1, 1, 1};
}

void emptyCup(engine::SpriteRenderer& juice) {
    juice.color = {1, 1, 1, 0};
}

}  // namespace lantern
