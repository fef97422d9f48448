// Strict UTF-8 checks: strings in save files are UTF-8, and a damaged name must not
// reach the engine as garbage.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lantern::save {

// Offset of the first byte that does not start a valid, shortest-form sequence of a
// scalar value, or nullopt when the whole text is valid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

// The text with each invalid byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

}  // namespace lantern::save
