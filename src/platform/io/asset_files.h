// Asset files: sprite looks, sound recipes, animation clips and rigs as JSON
// data (content/assets/*.json; format in docs/scene-format.md). Rigs are read
// after every other asset of the folder, whatever file they are in.
//
// Each asset is checked whole: one with an error is left out (scenes naming
// it then fail to load with "no sprite named ..."), the others load. Errors
// name the file, the asset and the field ("shapes[2].fill").
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/load_errors.h"
#include "platform/scene/asset.h"

namespace engine {

// What one sprite's look may hold (the busiest shipped look has 140 shapes
// and 14 corners); each shape costs drawing time, so a look is bounded.
inline constexpr std::size_t kMaxShapesPerSprite = 256;
inline constexpr std::size_t kMaxPolygonPoints = 256;
// Shape coordinates are fractions of the sprite's box: a shape may reach out
// of it by four box sizes (a strap hanging below its buckle reaches 3.3),
// which keeps every drawn point of the largest texture (4096 pixels a side)
// within the 16-bit pixel range the drawing library takes.
inline constexpr float kMinShapeCoordinate = -4;
inline constexpr float kMaxShapeCoordinate = 5;

// Adds the assets of one file's text to `db`; a name already in `db` for the
// same kind is an error (the first definition stays).
LoadErrors loadAssetText(std::string_view text, const std::string& file, AssetDatabase& db);
// Every *.json directly in `dir`, in file-name order; errors name files
// relative to `dir`'s parent (e.g. "assets/kitchen.json").
LoadErrors loadAssetDirectory(const std::filesystem::path& dir, AssetDatabase& db);

// A file named by content: relative, inside the content folder (no "..", no
// root, no drive), printable. Empty with the reason when refused.
bool isContentRelativePath(std::string_view path, std::string* whyNot);

}  // namespace engine
