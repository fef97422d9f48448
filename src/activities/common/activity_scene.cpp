/*
 * Helpers of two kinds: those that act on the running scene, and setup checks that only report.
 * The acting helpers treat an empty reference or an absent component as nothing to do, so callers
 * can pass configured fields without testing them first. Tap tests, collider switching and
 * collider checks all go through colliderOf, so they agree on which collider is meant.
 */
#include "activities/common/activity_scene.h"

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"

namespace lantern::activity {

void requireNamedObject(engine::SetupCheck& check, const engine::World& world,
                        std::string_view name, std::string_view why) {
    bool found = false;
    // The walk goes on after a match, so the old value is carried along and one hit keeps it true
    // to the end.
    world.forEachObject([&](engine::GameObject& o) { found = found || o.name() == name; });
    if (!found)
        check.problem("needs an object named \"" + std::string(name) + "\" (" + std::string(why) +
                      ")");
}

void playNamedSound(engine::World& world, std::string_view name) {
    if (engine::AudioSource* source = findNamed<engine::AudioSource>(world, name))
        source->play();
    else
        world.log("no active audio source named \"" + std::string(name) + "\" to play");
}

engine::Vec3 pointerWorldPoint(engine::World& world) {
    engine::Vec3 p = world.render().screenToWorld(world.input().pointerPosition());
    p.z = 0;
    return p;
}

engine::Collider2D* colliderOf(const engine::GameObject* object) {
    return object ? object->getComponent<engine::Collider2D>() : nullptr;
}

bool tappedInside(const engine::Ref<engine::GameObject>& object, engine::Vec3 p) {
    // An empty reference gives a null object here, which colliderOf turns into a plain miss.
    engine::Collider2D* collider = colliderOf(object.get());
    return collider && collider->boundsContain(p);
}

void setColliderEnabled(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::Collider2D* collider = colliderOf(object.get()))
        collider->setEnabled(on);
}

void requireObject(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field) {
    if (!object)
        check.field(field, "is empty");
}

void requireCollider(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                     std::string_view field) {
    // Emptiness is tested first because colliderOf also returns nullptr for an empty reference,
    // and the two cases need different messages.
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
    // The loop goes on after a bad entry, so one check lists them all. Positions count from 0: the
    // third entry is reported as "item 2".
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string item = "item " + std::to_string(i);
        if (!objects[i])
            check.field(field, item + " is empty");
        else if (!colliderOf(objects[i].get()))
            check.field(field, item + " (\"" + objects[i]->name() + "\") has no 2D collider");
    }
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get())
        o->setActive(shown);
}

void useGameAspect(engine::World& world) {
    // The aspect is width over height, so a view 10 units high is 15 wide. Without a main camera
    // nothing happens.
    if (engine::Camera* camera = world.render().mainCamera())
        camera->setAspect(1.5f);
}

}  // namespace lantern::activity
