#include "activities/common/activity_scene.h"

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"

namespace lantern::activity {

void requireNamedObject(engine::SetupCheck& check, const engine::World& world,
                        std::string_view name, std::string_view why) {
    bool found = false;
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

bool tappedInside(const engine::Ref<engine::GameObject>& object, engine::Vec3 p) {
    engine::GameObject* o = object.get();
    auto* collider = o ? o->getComponent<engine::Collider2D>() : nullptr;
    return collider && collider->boundsContain(p);
}

void setColliderEnabled(const engine::Ref<engine::GameObject>& object, bool on) {
    engine::GameObject* o = object.get();
    if (auto* collider = o ? o->getComponent<engine::Collider2D>() : nullptr)
        collider->setEnabled(on);
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get())
        o->setActive(shown);
}

void useGameAspect(engine::World& world) {
    if (engine::Camera* camera = world.render().mainCamera())
        camera->setAspect(1.5f);
}

}  // namespace lantern::activity
