// The kitchen's component types for scene files and copies, and the reset of
// its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "Kitchen", "KitchenActivities", "KitchenActivitiesDrag",
// "PlacingObjectDataEventHandler", "PlacingObjectDataEventHandlerHalmet".
void registerKitchenTypes(engine::TypeRegistry& types);

// `KitchenActivities::kitchenItemsDone` back to 0, as in a new process.
void resetKitchenClassWideState();

}  // namespace lantern
