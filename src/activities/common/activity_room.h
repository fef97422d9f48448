// A guided activity's panel opens over a free-play room, and while it is open
// the room holds still: the character shelf closes, the camera stops panning,
// characters cannot be picked up and the room's tappable things are switched
// off. Closing the panel gives each of them back. These are the switches.
#pragma once

#include <vector>

#include "activities/common/activity_scene.h"
#include "platform/base/math.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace engine {
class SpriteRenderer;
}

namespace lantern::activity {

// The main camera's object; in a scene being checked (nothing enabled yet)
// the first object tagged "MainCamera" with a Camera, else the first with a
// Camera. nullptr when there is none.
engine::GameObject* mainCameraObject(engine::World& world);

// Closes the character shelf that the main camera carries as its first child.
void closeCharacterShelf(engine::World& world);

// Switches the main camera's panner (CameraController) on or off.
void setCameraPanning(engine::World& world, bool on);

// `isAllowToDrag` of the CharacterManager of every active object tagged
// "Character".
void setCharactersDraggable(engine::World& world, bool draggable);

// The first 2D collider of each object (empty entries are skipped).
void setCollidersEnabled(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on);

// Hints: a piece flashes by a colour tween to grey over a second, looping
// for ever, each cycle from the colour the renderer had when it began; the
// flashing stops for good when every tween on the renderer is paused and it
// is made opaque white.
constexpr engine::Color kOpaqueWhite{1, 1, 1, 1};
constexpr engine::Color kHidden{1, 1, 1, 0};
constexpr engine::Color kFlashGrey{0.5f, 0.5f, 0.5f, 1};
constexpr float kFlashSeconds = 1;
void startFlashing(engine::SpriteRenderer& renderer);
void stopFlashing(engine::SpriteRenderer& renderer);

// For setup checks: the main camera carries a CameraController / its first
// child carries a CharacterBarController.
void requireCameraPanner(engine::SetupCheck& check, engine::World& world);
void requireCharacterShelf(engine::SetupCheck& check, engine::World& world);
// The room an activity hands back: characters (tagged "Character", each with
// a CharacterManager), the camera's panner and the shelf.
void requireRoom(engine::SetupCheck& check, engine::World& world);

}  // namespace lantern::activity
