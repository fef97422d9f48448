// JSON text as scene, asset and settings files hold it: comments (// and
// /* */) allowed, a key repeated in one object reported, syntax errors with
// line and column. Only the engine parts that read and write files (json/,
// io/) have headers that name the JSON library; translation units that do
// not read or write JSON never see it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/load_errors.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Reads `text` into `out`; errors name `file` and the line and column.
LoadErrors parseJsonText(std::string_view text, const std::string& file, Json& out);

// A value as file text, cut to 40 characters, for error messages.
std::string describeJson(const Json& value);

}  // namespace engine
