// What the activity controllers of every place look up in their scene and
// how they test a tap: objects found by exact name with the component they
// are wanted for, the pointer's world point, and the hit test by collider
// bounds (a disabled collider, or one on an inactive object, is never hit).
// In a namespace of their own: the shell has helpers of the same names for
// its menu and map.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/fwd.h"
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

// The first object named exactly `name` carrying a T (a component type, or
// the object's Transform), active or not, or nullptr: for the pieces an
// activity switches on and off itself.
template <class T>
T* findNamedAnywhere(const engine::World& world, std::string_view name) {
    T* hit = nullptr;
    world.forEachObject([&](engine::GameObject& o) {
        if (hit || o.destroyed() || o.name() != name)
            return;
        if constexpr (std::is_same_v<T, engine::Transform>)
            hit = &o.transform();
        else
            hit = o.getComponent<T>();
    });
    return hit;
}

// A named scene object's component (active or not), looked up once and kept
// while it lives.
template <class T>
class Named {
  public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    T* get(const engine::World& world) {
        if (T* t = ref_.get())
            return t;
        ref_ = findNamedAnywhere<T>(world, name_);
        return ref_.get();
    }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    engine::Ref<T> ref_;
};

// For setup checks: reports "needs an object named "<name>" carrying
// <typeName> (<why>)" unless some object of the scene, active or not, is one.
template <class T>
void requireNamed(engine::SetupCheck& check, const engine::World& world, std::string_view name,
                  std::string_view typeName, std::string_view why) {
    if (!findNamedAnywhere<T>(world, name))
        check.problem("needs an object named \"" + std::string(name) + "\" carrying " +
                      std::string(typeName) + " (" + std::string(why) + ")");
}

// The same for an object of that name, whatever it carries.
void requireNamedObject(engine::SetupCheck& check, const engine::World& world,
                        std::string_view name, std::string_view why);

// Plays the audio source of the active object named `name`; a scene without
// one says so in the log and stays silent.
void playNamedSound(engine::World& world, std::string_view name);

// For setup checks of configured references: `field` is empty / has no 2D
// collider / has no sprite renderer; every entry of a list has a collider.
void requireObject(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field);
void requireCollider(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                     std::string_view field);
void requireSprite(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field);
void requireColliders(engine::SetupCheck& check,
                      const std::vector<engine::Ref<engine::GameObject>>& objects,
                      std::string_view field);

// The object's first 2D collider, or nullptr.
engine::Collider2D* colliderOf(const engine::GameObject* object);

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
