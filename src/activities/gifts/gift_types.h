// The grocery store's and the gift counter's component types for scene
// files and copies.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "Gift", "GiftEventHandler", "GroceryStore".
void registerGiftTypes(engine::TypeRegistry& types);
// A new process's state: the rotation at pink, the spot armed.
void resetGiftClassWideState();

}  // namespace lantern
