// Depth sorting as the room saver needs it: the sorting layer an object is
// saved with (the height order itself is core's heightOrder).
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace lantern {

// `value` limited to the range of int.
int clampToInt(std::int64_t value);

// The layer of the first sprite renderer on the object or below it among
// active objects, else of the first skinned sprite mesh found that way. An
// object with nothing drawn on active objects (hidden, or inside a closed
// locker) keeps the layer its renderers have now, and one without any
// renderer is on "Default".
std::string drawnLayerOf(const engine::GameObject& object);

}  // namespace lantern
