// The services' component types for scene files and copies, and the reset of
// their class-wide state.
#pragma once

#include "platform/scene/fwd.h"

namespace engine {}

namespace lantern {

// "KavoAdsManager", "LoadImage", "ShowImage".
void registerServiceTypes(engine::TypeRegistry& types);

// As in a new process: ads not initialised, no ids, local ad stand-ins, no
// GameManager, analytics back to its recorder. Call it whenever a fresh World
// replaces a previous one in the same process (tests in SetUp).
void resetServiceClassWideState();

}  // namespace lantern
