// JSON text as scene, asset and settings files hold it: comments (// and
// /* */) allowed, a key repeated in one object reported, syntax errors with
// line and column. The only engine headers that name the JSON library are
// this one and io/scene_file.h; translation units that do not read or write
// JSON never see it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/load_errors.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Reads `text` into `out`; errors name `file` and the line and column.
LoadErrors parseJsonText(std::string_view text, const std::string& file, Json& out);

}  // namespace engine
