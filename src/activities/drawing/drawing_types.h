// The drawing board's component types for scene files and copies.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "BlackBoardObject", "DotManager", "ColorDrag".
void registerDrawingTypes(engine::TypeRegistry& types);
// A new process's state: no pad published.
void resetDrawingClassWideState();

}  // namespace lantern
