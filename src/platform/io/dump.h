// The state of a world as JSON text, for headless runs and their tests.
//
// Two runs that reach the same state give byte-identical text: objects in
// hierarchy order, fields in registration order, and every number through
// formatDumpNumber. Layout:
//   { "scene", "frame", "time", "unscaledTime",
//     "objects": [ { "path", "name", "tag", "layer", "activeSelf",
//                    "activeInHierarchy", "parent", "localPosition",
//                    "position", "localRotation" (Euler degrees), "localScale",
//                    "renderers": [ { "kind", "sortingLayer", "order",
//                                     "sprite", "color" } ],
//                    "components": [ { "type", "enabled", "fields": {..} } ] } ],
//     "events": [ { "time", "kind", "text" } ] }
// A component type the registry does not know is written with its C++ name
// and no fields.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/fwd.h"

namespace engine {

std::string dumpWorld(World& world, std::string_view sceneName);

// Six significant digits, with magnitudes below 1e-6 (float noise around
// zero) and minus zero written as 0, and non-finite values as null.
std::string formatDumpNumber(double v);

}  // namespace engine
