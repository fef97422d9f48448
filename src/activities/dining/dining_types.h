// The dining room's component types for scene files and copies, and the reset
// of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "Diningroom", "DinningroomActivity", "Juiceparticles", "DrinkJuice".
void registerDiningTypes(engine::TypeRegistry& types);

// The dining room keeps nothing class-wide; called with the other modules'
// resets so a module that gains some is reset from the start.
void resetDiningClassWideState();

}  // namespace lantern
