// The game's own component types, registered after the engine's.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerGameTypes(engine::TypeRegistry& registry);

// Puts every module's class-wide fields back as a new process finds them
// (a relaunch inside one process, as the monkey does after the menu's exit).
void resetGameClassWideState();
