#include "game_types.h"

#include "platform/type_registry.h"

// The one place where the game modules (core, characters, persistence,
// shell, activities, services) hand their component types to the runner:
// each adds a call to its own register function here as it lands, in
// dependency order, so scenes can name its components.
void registerGameTypes(engine::TypeRegistry& registry) {
    (void)registry;
}
