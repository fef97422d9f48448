// The characters module's component types for scene files and copies, and the
// reset of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "CameraController", "CharacterManager", "CharacterBarController",
// "ClothAttacherObjects", "ClothAttacherObjectsCustom", "AttacherObjects",
// "ThreadRenderer", "SavedOutfit". Call after registerCoreTypes: the props
// among them take over Interactable's fields and operations.
void registerCharacterTypes(engine::TypeRegistry& types);

// See resetCoreClassWideState; call both.
void resetCharacterClassWideState();

}  // namespace lantern
