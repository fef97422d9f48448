// The dump's JSON layout, for the dump itself and its tests.
#pragma once

#include <string>

#include "platform/json/internal/json_text.h"

namespace engine {

// JSON text with two-space indents; arrays of plain values stay on one line.
std::string writeDumpJson(const Json& j);

}  // namespace engine
