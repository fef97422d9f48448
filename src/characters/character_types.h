// The characters module's component types for scene files and copies, and the
// reset of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "CameraController".
void registerCharacterTypes(engine::TypeRegistry& types);

// See resetCoreClassWideState; call both.
void resetCharacterClassWideState();

}  // namespace lantern
