// A guided activity's panel opens over a free-play room, and while it is open
// the room holds still: the character shelf closes, the camera stops panning,
// characters cannot be picked up and the room's tappable things are switched
// off. Closing the panel gives each of them back. These are the switches.
#pragma once

#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern::activity {

// Closes the character shelf that the main camera carries as its first child.
void closeCharacterShelf(engine::World& world);

// Switches the main camera's panner (CameraController) on or off.
void setCameraPanning(engine::World& world, bool on);

// `isAllowToDrag` of the CharacterManager of every active object tagged
// "Character".
void setCharactersDraggable(engine::World& world, bool draggable);

// The first 2D collider of each object (empty entries are skipped).
void setCollidersEnabled(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on);

// For setup checks: the main camera carries a CameraController / its first
// child carries a CharacterBarController.
void requireCameraPanner(engine::SetupCheck& check, engine::World& world);
void requireCharacterShelf(engine::SetupCheck& check, engine::World& world);

}  // namespace lantern::activity
