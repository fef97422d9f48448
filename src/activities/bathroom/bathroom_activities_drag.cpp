/*
 * Reacts to the press, movement and release of one repair part and reports its arrival. pressed
 * and released bracket a drag: they show and hide the hint, and save and restore the sorting
 * order. dragged does the mounting, raising the count shared through activities before handing the
 * part to the controller found on the main camera.
 */
#include "activities/bathroom/bathroom_activities_drag.h"

#include "activities/bathroom/activities.h"
#include "platform/scene/world.h"

namespace lantern {

void BathroomActivitiesDrag::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::SpriteRenderer>())
        check.problem("needs a SpriteRenderer on its own object");
    if (!activity::colliderOf(&gameObject()))
        check.problem("needs a 2D collider on its own object (it is pressed there)");
    if (!world().findObjectOfType<activities>(true))
        check.problem("the scene has no \"activities\" (it mounts the parts)");
}

void BathroomActivitiesDrag::setHint(engine::Color color) {
    if (engine::SpriteRenderer* hint = indicator_.get(world()))
        hint->color = color;
}

void BathroomActivitiesDrag::pressed() {
    setHint(activity::kOpaqueWhite);
    if (engine::SpriteRenderer* look = ownRenderer())
        originalSortingOrder = look->sortingOrder;
}

void BathroomActivitiesDrag::dragged(const engine::Vec3& t) {
    // Tested the moment the part enters, while the finger moves on.
    if (!kTarget.containsStrictly(t))
        return;
    setHint(activity::kHidden);
    const std::string& name = gameObject().name();
    if (name != "bar" && name != "latto" && name != "tap")
        return;
    // The count goes up before the controller is called, because bathroomActivityFunc picks its
    // case from it: the first part makes it 1, which mounts the bar and sends in latto.
    activity::setColliderEnabled(engine::Ref<engine::GameObject>(gameObject()), false);
    ++activities::bathItemsDone;
    engine::GameObject* camera = activity::mainCameraObject(world());
    if (activities* controller = camera ? camera->getComponent<activities>() : nullptr)
        controller->bathroomActivityFunc(gameObject());
}

void BathroomActivitiesDrag::released() {
    setHint(activity::kHidden);
    if (engine::SpriteRenderer* look = ownRenderer())
        look->sortingOrder = originalSortingOrder;
}

}  // namespace lantern
