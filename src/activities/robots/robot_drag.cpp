/*
 * Lets a loose robot part be dragged and hands it to the factory once it is over the assembly
 * area. pressed() saves the part's order and raises its renderers, dragged() tests the position at
 * each step, and released() puts layer and order back. Camera panning is switched off by the
 * press, and both the hand-over and the release switch it on again.
 */
#include "activities/robots/robot_drag.h"

#include "activities/common/activity_room.h"
#include "activities/common/activity_scene.h"
#include "activities/robots/robot_factory.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"

namespace lantern {

void RobotDrag::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::Collider2D>())
        check.problem("needs a 2D collider on its object (the part is picked up by it)");
    const engine::Transform& t = transform();
    if (t.childCount() == 0 && !ownRenderer())
        check.problem("needs a SpriteRenderer on its object, or children that carry one");
    else if (t.childCount() > 0 && !t.child(0)->gameObject().getComponent<engine::SpriteRenderer>())
        check.problem("its first child needs a SpriteRenderer (the part's order is read from it)");
    if (!world().findObjectOfType<RobotFactory>(true))
        check.problem("the scene has no \"RobotFactory\" (it mounts the parts)");
}

// A part without children gives its own renderer, if any; once there are children, only theirs
// count, and those without one are skipped. The result may be empty, so callers check before using
// front().
std::vector<engine::SpriteRenderer*> RobotDrag::renderers() const {
    std::vector<engine::SpriteRenderer*> out;
    const engine::Transform& t = transform();
    if (t.childCount() == 0) {
        if (engine::SpriteRenderer* own = ownRenderer())
            out.push_back(own);
        return out;
    }
    for (engine::Transform* child : t.children())
        if (auto* r = child->gameObject().getComponent<engine::SpriteRenderer>())
            out.push_back(r);
    return out;
}

// Looks only on the main camera's object, so a factory placed elsewhere gives null here and
// dragged() logs it.
RobotFactory* RobotDrag::factory() const {
    engine::Camera* camera = world().render().mainCamera();
    return camera ? camera->gameObject().getComponent<RobotFactory>() : nullptr;
}

void RobotDrag::pressed() {
    activity::playNamedSound(world(), kPickUpSound);
    activity::setCameraPanning(world(), false);
    // The order has to be read before the loop below overwrites it with kHeldOrder.
    const std::vector<engine::SpriteRenderer*> parts = renderers();
    // With children, the first child's order stands for the whole part.
    if (!parts.empty())
        originalSortingOrder = parts.front()->sortingOrder;
    for (engine::SpriteRenderer* r : parts) {
        r->sortingLayerName = kHeldLayer;
        r->sortingOrder = kHeldOrder;
    }
}

// The test is made on the part's new position, (t.x, t.y, 0).
void RobotDrag::dragged(const engine::Vec3&) {
    // Strict, so a part exactly on the edge is still outside.
    if (kAssemblyArea.containsStrictly(transform().position())) {
        activity::setCameraPanning(world(), true);
        if (RobotFactory* f = factory())
            f->partColided(gameObject());
        else
            world().log("RobotDrag: the main camera has no RobotFactory to mount the part");
    }
    if (ActionMoveEvent.hasSubscribers())
        ActionMoveEvent.raise();
}

void RobotDrag::released() {
    activity::setCameraPanning(world(), true);
    // One saved order goes to all renderers: children at 2 and 3, with the 2 first, both end at 2.
    // The former layer is not saved; "Default" is set outright.
    for (engine::SpriteRenderer* r : renderers()) {
        r->sortingLayerName = "Default";
        r->sortingOrder = originalSortingOrder;
    }
}

}  // namespace lantern
