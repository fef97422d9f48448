// The room saver's component type for scene files and copies, and the reset
// of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "StateSaverAndLoader".
void registerPersistenceTypes(engine::TypeRegistry& types);

// See resetCoreClassWideState; call it too.
void resetPersistenceClassWideState();

}  // namespace lantern
