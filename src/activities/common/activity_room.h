// What a guided activity does to the free-play room around it, shared by the
// places that open an activity panel over their room: the taps it tests by
// collider bounds, the room's tappable things and characters it switches off
// while its panel is open and gives back afterwards, the camera panner and
// the character shelf it holds still, the pieces it flashes, and the scene
// objects it finds by their exact names (with the setup checks that refuse a
// scene lacking one).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace engine {
class SpriteRenderer;
}

namespace lantern::activity {

// --- taps ---------------------------------------------------------------------

// The pointer's screen position through the main camera, z = 0.
engine::Vec3 pointerWorldPoint(engine::World& world);
// The object's first 2D collider, or nullptr.
engine::Collider2D* colliderOf(const engine::GameObject* object);
// A tap at p is inside: the object's 2D collider is enabled, on an active
// object, and its bounds contain p (z ignored).
bool tappedInside(const engine::Ref<engine::GameObject>& object, engine::Vec3 p);
void setColliderEnabled(const engine::Ref<engine::GameObject>& object, bool on);
void setCollidersEnabled(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on);
void setActive(const engine::Ref<engine::GameObject>& object, bool active);

// --- the room around the activity ------------------------------------------------

// The main camera's object, or nullptr.
engine::GameObject* mainCameraObject(engine::World& world);
// Switches the main camera's panner on or off, dropping a pan it had begun.
void setPanning(engine::World& world, bool on);
// Closes the character shelf on the main camera's first child.
void closeCharacterShelf(engine::World& world);
// `isAllowToDrag` of every character (active objects tagged "Character").
void setCharactersDraggable(engine::World& world, bool draggable);

// --- hints ------------------------------------------------------------------------

constexpr engine::Color kOpaqueWhite{1, 1, 1, 1};
constexpr engine::Color kHidden{1, 1, 1, 0};
constexpr engine::Color kFlashGrey{0.5f, 0.5f, 0.5f, 1};
constexpr float kFlashSeconds = 1;

// A colour tween to grey over a second, looping for ever, each cycle from the
// colour the renderer had when it began.
void startFlashing(engine::SpriteRenderer& renderer);
// Pauses every tween on the renderer (the flashing stops for good) and makes
// it opaque white.
void stopFlashing(engine::SpriteRenderer& renderer);

// --- scene objects found by name ------------------------------------------------

// The first object of that exact name carrying a T (a component type, or
// the object's Transform), active or not.
template <class T>
T* findNamed(const engine::World& world, std::string_view name) {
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

// A named scene object's component, looked up once and kept while it lives.
template <class T>
class Named {
  public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    T* get(const engine::World& world) {
        if (T* t = ref_.get())
            return t;
        ref_ = findNamed<T>(world, name_);
        return ref_.get();
    }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    engine::Ref<T> ref_;
};

// --- setup checks ------------------------------------------------------------------

// Reports "needs an object named "<name>" carrying <typeName> (<why>)" unless one exists.
template <class T>
void requireNamed(engine::SetupCheck& check, const engine::World& world, std::string_view name,
                  std::string_view typeName, std::string_view why) {
    if (!findNamed<T>(world, name))
        check.problem("needs an object named \"" + std::string(name) + "\" carrying " +
                      std::string(typeName) + " (" + std::string(why) + ")");
}

// Reports `field` as empty or as lacking a 2D collider.
void requireCollider(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                     std::string_view field);
// Reports `field` as empty.
void requireObject(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field);
// Reports `field` as empty or as lacking a sprite renderer.
void requireSprite(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& object,
                   std::string_view field);
// Reports empty entries of `field` and entries without a 2D collider.
void requireColliders(engine::SetupCheck& check,
                      const std::vector<engine::Ref<engine::GameObject>>& objects,
                      std::string_view field);
// The room the activity gives back: characters (tagged "Character", each with
// a CharacterManager), and a main camera carrying a CameraController whose
// first child carries the CharacterBarController.
void requireRoom(engine::SetupCheck& check, engine::World& world);

}  // namespace lantern::activity
