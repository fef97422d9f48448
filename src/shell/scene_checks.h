// Small checks the shell's components share: whether the scene holds a
// companion a component relies on (asked by setup checks, so a scene that
// lacks one is refused when it loads), and the hit test by collider bounds
// that the menu and the map use for their sprite buttons.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/math.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

// Reports "the scene has no <typeName> (<why>)" unless some object of the
// scene, active or not, carries a T.
template <class T>
void requireInScene(engine::SetupCheck& check, const engine::World& world,
                    std::string_view typeName, std::string_view why) {
    if (!world.findObjectOfType<T>(true))
        check.problem("the scene has no \"" + std::string(typeName) + "\" (" + std::string(why) +
                      ")");
}

// Reports `field` as empty, or as lacking a box collider.
void requireBoxButton(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& button,
                      std::string_view field);

// The button's box collider, or nullptr.
engine::BoxCollider2D* boxOf(const engine::Ref<engine::GameObject>& button);

// A tap at `p` is inside the button: its box collider is enabled, on an
// active object, and its bounds contain p (z ignored).
bool tappedInside(const engine::Ref<engine::GameObject>& button, engine::Vec3 p);

void setColliderEnabled(const engine::Ref<engine::GameObject>& button, bool on);
void setShown(const engine::Ref<engine::GameObject>& object, bool shown);

// The pointer's screen position through the main camera, z = 0.
engine::Vec3 pointerWorldPoint(engine::World& world);

// Sets the main camera's aspect to the game's 1.5, as every scene controller
// does before its first frame.
void useGameAspect(engine::World& world);

}  // namespace lantern
