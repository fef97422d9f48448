#include "activities/common/activity_room.h"

#include "characters/camera_controller.h"
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "platform/anim/tween_manager.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"

namespace lantern::activity {

engine::Vec3 pointerWorldPoint(engine::World& world) {
    engine::Vec3 p = world.render().screenToWorld(world.input().pointerPosition());
    p.z = 0;
    return p;
}

engine::Collider2D* colliderOf(const engine::GameObject* object) {
    return object ? object->getComponent<engine::Collider2D>() : nullptr;
}

bool tappedInside(const engine::Ref<engine::GameObject>& object, engine::Vec3 p) {
    engine::Collider2D* c = colliderOf(object.get());
    return c && c->boundsContain(p);
}

void setColliderEnabled(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::Collider2D* c = colliderOf(object.get()))
        c->setEnabled(on);
}

void setCollidersEnabled(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& o : objects)
        setColliderEnabled(o, on);
}

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get())
        o->setActive(active);
}

engine::GameObject* mainCameraObject(engine::World& world) {
    if (engine::Camera* camera = world.render().mainCamera())
        return &camera->gameObject();
    // A scene still being checked has no cameras running: the one it tags.
    for (engine::GameObject* o : world.findAllWithTag("MainCamera"))
        if (o->getComponent<engine::Camera>())
            return o;
    return nullptr;
}

void setPanning(engine::World& world, bool on) {
    engine::GameObject* camera = mainCameraObject(world);
    CameraController* panner = camera ? camera->getComponent<CameraController>() : nullptr;
    if (!panner)
        return;
    // The tap that opened a panel also armed a pan; switched off, the panner
    // never sees that finger lift, and switched on again it would follow the
    // next finger from where the old one went down.
    panner->onTouchMove = false;
    panner->setEnabled(on);
}

void closeCharacterShelf(engine::World& world) {
    engine::GameObject* camera = mainCameraObject(world);
    engine::Transform* first = camera ? camera->transform().child(0) : nullptr;
    if (auto* shelf = first ? first->gameObject().getComponent<CharacterBarController>() : nullptr)
        shelf->ClosePanel();
}

void setCharactersDraggable(engine::World& world, bool draggable) {
    for (engine::GameObject* o : world.findAllWithTag("Character"))
        if (auto* character = o->getComponent<CharacterManager>())
            character->isAllowToDrag = draggable;
}

void startFlashing(engine::SpriteRenderer& renderer) {
    engine::tweenColor(renderer, kFlashGrey, kFlashSeconds).setLoops(-1);
}

void stopFlashing(engine::SpriteRenderer& renderer) {
    renderer.world().tweens().pauseAll(renderer);
    renderer.color = kOpaqueWhite;
}

void requireObject(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field) {
    if (!object)
        check.field(field, "is empty");
}

void requireCollider(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                     std::string_view field) {
    if (!object)
        check.field(field, "is empty");
    else if (!colliderOf(object.get()))
        check.field(field, "has no 2D collider to be tapped");
}

void requireSprite(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field) {
    if (!object)
        check.field(field, "is empty");
    else if (!object->getComponent<engine::SpriteRenderer>())
        check.field(field, "has no SpriteRenderer");
}

void requireColliders(engine::SetupCheck& check,
                      const std::vector<engine::Ref<engine::GameObject>>& objects,
                      std::string_view field) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string item = "item " + std::to_string(i);
        if (!objects[i])
            check.field(field, item + " is empty");
        else if (!colliderOf(objects[i].get()))
            check.field(field, item + " (\"" + objects[i]->name() + "\") has no 2D collider");
    }
}

void requireRoom(engine::SetupCheck& check, engine::World& world) {
    std::vector<engine::GameObject*> characters = world.findAllWithTag("Character");
    if (characters.empty())
        check.problem(
            "the scene has no object tagged \"Character\" (the activity hands them back)");
    for (engine::GameObject* o : characters)
        if (!o->getComponent<CharacterManager>())
            check.problem("\"" + world.pathOf(*o) +
                          "\" is tagged \"Character\" but has no CharacterManager");
    engine::GameObject* camera = mainCameraObject(world);
    if (!camera) {
        check.problem("the scene has no main camera");
        return;
    }
    if (!camera->getComponent<CameraController>())
        check.problem("the main camera has no CameraController (the activity holds it still)");
    engine::Transform* first = camera->transform().child(0);
    if (!first || !first->gameObject().getComponent<CharacterBarController>())
        check.problem(
            "the main camera's first child has no CharacterBarController (the activity closes "
            "the shelf)");
}

}  // namespace lantern::activity
