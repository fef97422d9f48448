// What the activity controllers of every place look up in their scene and
// how they test a tap: objects found by exact name with the component they
// are wanted for, the pointer's world point, and the hit test by collider
// bounds (a disabled collider, or one on an inactive object, is never hit).
// In a namespace of their own: the shell has helpers of the same names for
// its menu and map.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern::activity {

// The first active object named exactly `name` that carries a T, or nullptr.
template <class T>
T* findNamed(const engine::World& world, std::string_view name) {
    T* found = nullptr;
    world.forEachObject([&](engine::GameObject& o) {
        if (!found && !o.destroyed() && o.name() == name && o.activeInHierarchy())
            found = o.getComponent<T>();
    });
    return found;
}

// For setup checks: reports "needs an object named "<name>" with a <typeName>
// (<why>)" unless some object of the scene, active or not, is one.
template <class T>
void requireNamed(engine::SetupCheck& check, const engine::World& world, std::string_view name,
                  std::string_view typeName, std::string_view why) {
    bool found = false;
    world.forEachObject(
        [&](engine::GameObject& o) { found = found || (o.name() == name && o.getComponent<T>()); });
    if (!found)
        check.problem("needs an object named \"" + std::string(name) + "\" with a " +
                      std::string(typeName) + " (" + std::string(why) + ")");
}

// The same for an object of that name, whatever it carries.
void requireNamedObject(engine::SetupCheck& check, const engine::World& world,
                        std::string_view name, std::string_view why);

// Plays the audio source of the active object named `name`; a scene without
// one says so in the log and stays silent.
void playNamedSound(engine::World& world, std::string_view name);

// The pointer's screen position through the main camera, z = 0.
engine::Vec3 pointerWorldPoint(engine::World& world);

// The object's first 2D collider is enabled, on an active object, and its
// bounds contain p (z ignored).
bool tappedInside(const engine::Ref<engine::GameObject>& object, engine::Vec3 p);
void setColliderEnabled(const engine::Ref<engine::GameObject>& object, bool on);
void setShown(const engine::Ref<engine::GameObject>& object, bool shown);

// Every scene controller gives the main camera the game's 1.5 aspect before
// its first frame.
void useGameAspect(engine::World& world);

}  // namespace lantern::activity
