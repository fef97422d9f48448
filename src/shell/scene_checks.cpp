/*
 * Helpers for sprite buttons held by references that may be empty. boxOf turns both an empty
 * reference and a missing collider into nullptr, and the hit test and the collider switch build on
 * it, so callers need no checks of their own.
 */
#include "shell/scene_checks.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"

namespace lantern {

void requireBoxButton(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& button,
                      std::string_view field) {
    // Emptiness is tested first because boxOf returns nullptr in both cases and could not tell
    // which message fits.
    if (!button)
        check.field(field, "is empty");
    else if (!boxOf(button))
        check.field(field, "has no BoxCollider2D to be tapped");
}

engine::BoxCollider2D* boxOf(const engine::Ref<engine::GameObject>& button) {
    engine::GameObject* o = button.get();
    return o ? o->getComponent<engine::BoxCollider2D>() : nullptr;
}

bool tappedInside(const engine::Ref<engine::GameObject>& button, engine::Vec3 p) {
    engine::BoxCollider2D* box = boxOf(button);
    return box && box->boundsContain(p);
}

// Switches the collider and not the object, so a button can stop taking taps while it stays in
// view.
void setColliderEnabled(const engine::Ref<engine::GameObject>& button, bool on) {
    if (engine::BoxCollider2D* box = boxOf(button))
        box->setEnabled(on);
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get())
        o->setActive(shown);
}

engine::Vec3 pointerWorldPoint(engine::World& world) {
    engine::Vec3 p = world.render().screenToWorld(world.input().pointerPosition());
    p.z = 0;
    return p;
}

void useGameAspect(engine::World& world) {
    if (engine::Camera* camera = world.render().mainCamera())
        camera->setAspect(1.5f);
}

}  // namespace lantern
