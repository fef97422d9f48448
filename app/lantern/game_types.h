// The game's own component types, registered after the engine's.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerGameTypes(engine::TypeRegistry& registry);
