// The dress-up shop's and the car showroom's component types for scene files
// and copies.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "Dressup", "carShowroom".
void registerDressupTypes(engine::TypeRegistry& types);
// A new process's state. Neither place keeps anything across scenes; this is
// here so every module resets the same way.
void resetDressupClassWideState();

}  // namespace lantern
