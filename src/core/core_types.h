// The interaction core's component types for scene files and copies, and the
// reset of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "MainScript", "SoundManager", "BgSoundController", "Interactable",
// "PlacingObjectData", "ItemMover", and the props and reactions of
// prop_types.h.
void registerCoreTypes(engine::TypeRegistry& types);

// Class-wide state (instances, touch subscribers, the held prop, the pan
// lock, the lockers' turn flag, the room height) starts empty in a new process. Call this whenever
// a fresh World replaces a previous one in the same process: tests in SetUp, a runner that plays
// several rooms one after another.
void resetCoreClassWideState();

}  // namespace lantern
