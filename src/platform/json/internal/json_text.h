// JSON text as scene, asset and settings files hold it: comments (// and
// /* */) allowed, a key repeated in one object reported, syntax errors with
// line and column. Nesting and text lengths are capped while reading (the
// caps below), so no later step recurses without bound or hands a huge text
// to the font library. Only the engine parts that read and write files (json/,
// io/) have headers that name the JSON library; translation units that do
// not read or write JSON never see it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/load_errors.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Lists and objects inside each other, counting the outermost: far beyond
// what a room needs (the deepest shipped file nests 17), well short of what
// could exhaust a stack.
inline constexpr std::size_t kMaxJsonDepth = 64;
// One text or key, in bytes: labels, names, paths and UI texts are short.
inline constexpr std::size_t kMaxJsonTextBytes = 4096;

// Reads `text` into `out`; errors name `file` and the line and column. A text
// or key longer than `maxTextBytes` is an error (settings, which keep what
// the game stored, take any length their file can hold).
LoadErrors parseJsonText(std::string_view text, const std::string& file, Json& out,
                         std::size_t maxTextBytes = kMaxJsonTextBytes);

// A value as file text, cut to 40 characters, for error messages; only the
// part shown is written out, whatever the value holds.
std::string describeJson(const Json& value);

}  // namespace engine
