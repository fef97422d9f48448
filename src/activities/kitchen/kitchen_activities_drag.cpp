/*
 * Carries one of the four food pieces from press to mount. A press shows the plate hint, remembers
 * the sorting order and raises the piece. While it moves, the drag position is tested against the
 * plate, and on entry the piece closes its collider, raises the shared count and hands itself to
 * the KitchenRoom controller. Release hides the hint and restores the sorting. The bun is drawn by
 * two children, so it takes its own branch.
 */
#include "activities/kitchen/kitchen_activities_drag.h"

#include "activities/kitchen/kitchen_activities.h"
#include "platform/scene/world.h"

namespace lantern {

void KitchenActivitiesDrag::checkSetup(engine::SetupCheck& check) const {
    if (!activity::colliderOf(&gameObject()))
        check.problem("needs a 2D collider on its own object (it is pressed there)");
    if (isBun()) {
        if (!half(0) || !half(1))
            check.problem("the bun needs two children with a SpriteRenderer each");
    } else if (!ownRenderer()) {
        check.problem("needs a SpriteRenderer on its own object");
    }
    if (!activity::findNamedAnywhere<KitchenActivities>(world(), "KitchenRoom"))
        check.problem(
            "the scene has no object \"KitchenRoom\" with KitchenActivities (it mounts the "
            "pieces)");
}

engine::SpriteRenderer* KitchenActivitiesDrag::half(int index) const {
    const engine::Transform* child = transform().child(index);
    return child ? child->gameObject().getComponent<engine::SpriteRenderer>() : nullptr;
}

void KitchenActivitiesDrag::setHint(engine::Color color) {
    if (engine::SpriteRenderer* hint = indicator_.get(world()))
        hint->color = color;
}

void KitchenActivitiesDrag::pressed() {
    setHint(activity::kOpaqueWhite);
    if (isBun()) {
        engine::SpriteRenderer* back = half(0);
        engine::SpriteRenderer* front = half(1);
        if (back) {
            activity::stopFlashing(*back);
            // Only the back half's order is kept; release gives the front one more. A back at 5 is
            // held at 20000 and returns to 5, the front going from 20001 to 6.
            originalSortingOrder = back->sortingOrder;
            back->sortingOrder = kHeldOrder;
        }
        if (front)
            front->sortingOrder = kHeldOrder + 1;
    } else if (engine::SpriteRenderer* look = ownRenderer()) {
        originalSortingOrder = look->sortingOrder;
        look->sortingOrder = kHeldOrder;
        activity::stopFlashing(*look);
    }
}

void KitchenActivitiesDrag::dragged(const engine::Vec3& t) {
    // Tested the moment the piece reaches the plate, while the finger moves on.
    if (!kTarget.containsStrictly(t))
        return;
    setHint(activity::kHidden);
    const std::string& name = gameObject().name();
    const bool bottle = name == "yellow" || name == "red";
    if (name != "Hotdog (1)" && name != "Buns (1)" && !bottle)
        return;
    // Closed before the count goes up, so a mounted piece cannot be pressed and counted again.
    activity::setColliderEnabled(engine::Ref<engine::GameObject>(gameObject()), false);
    // Raised before the controller is called, because it switches on the new value: the bun makes
    // it 1.
    ++KitchenActivities::kitchenItemsDone;
    if (engine::SpriteRenderer* look = bottle ? ownRenderer() : nullptr)
        look->sortingOrder = KitchenActivities::kPouringOrder;
    // Keep this last: the controller destroys this component during the call, so nothing of it may
    // be used afterwards.
    if (KitchenActivities* controller = controller_.get(world()))
        controller->kitchenActivityFunc(gameObject());
}

void KitchenActivitiesDrag::released() {
    setHint(activity::kHidden);
    if (isBun()) {
        if (engine::SpriteRenderer* back = half(0))
            back->sortingOrder = originalSortingOrder;
        if (engine::SpriteRenderer* front = half(1))
            front->sortingOrder = originalSortingOrder + 1;
    } else if (engine::SpriteRenderer* look = ownRenderer()) {
        look->sortingOrder = originalSortingOrder;
    }
}

}  // namespace lantern
