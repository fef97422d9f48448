#pragma once
// A room record as JSON, for people who look after the game: keys are the member
// names, links are {"childIndex", "parentIndex"} objects, and floats are printed so
// that they read back to the same bits (non-finite ones as "NaN", "Infinity",
// "-Infinity", or "NaN:0x7fc00001" for a NaN with another payload).

#include <string>

#include <nlohmann/json.hpp>

#include "persistence/nrbf/level_data.h"

namespace lantern::save::tool {

nlohmann::ordered_json toJson(const MyLevelData& data);

// Fills out from json; returns an empty string on success, else what is wrong.
std::string fromJson(const nlohmann::json& json, MyLevelData& out);

}  // namespace lantern::save::tool
