// The rocket station's component types for scene files and copies.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "RocketStation".
void registerRocketTypes(engine::TypeRegistry& types);

}  // namespace lantern
