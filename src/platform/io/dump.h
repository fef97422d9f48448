// The state of a world as JSON text, for headless runs and their tests.
//
// Two runs that reach the same state give byte-identical text: objects in
// hierarchy order, fields in registration order, and every number through
// formatDumpNumber. Layout:
//   { "scene", "frame", "time", "unscaledTime",
//     "classWide": { owner: { name: value } },          (when any are registered)
//     "objects": [ { "path", "name", "tag", "layer" (its name, else its number),
//                    "activeSelf", "activeInHierarchy", "parent", "localPosition",
//                    "position", "localRotation" (Euler degrees), "localScale",
//                    "renderers": [ { "kind", "sortingLayer", "order",
//                                     "sprite", "color", "points" (lines, world) } ],
//                    "components": [ { "type", "enabled", "fields": {..},
//                                      "state": {..} (working values, when the
//                                      type registers any) } ] } ],
//     "events": [ { "time", "kind", "text" } ] }
// "fields" are the configured fields as they are now, "state" and
// "classWide" what the types registered with state() and classWide()
// (type_registry.h). A component type the registry does not know is written
// with its C++ name and no fields.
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
