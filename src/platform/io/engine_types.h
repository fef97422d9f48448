// Every component type of the engine layer, for scene files and copies.
// The app and tests call this once on their registry before registering
// game types.
#pragma once

#include "platform/scene/fwd.h"

namespace engine {

void registerEngineTypes(TypeRegistry& r);

}  // namespace engine
