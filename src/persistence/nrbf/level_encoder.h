// Writes a MyLevelData as a complete save file: header, one library record, the
// class record with full member types, the twelve arrays by reference, message end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/nrbf/level_data.h"

namespace lantern::save {

inline constexpr std::string_view kDefaultLibraryName =
    "LanternLane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct EncodeOptions {
    // The module said to declare the record's classes; readers of other languages map
    // it onto their own types.
    std::string libraryName = std::string(kDefaultLibraryName);
};

// Strings that are not valid UTF-8 are written with U+FFFD in place of each bad byte,
// so every file we write reads back.
std::vector<uint8_t> encode(const MyLevelData& data, const EncodeOptions& options = {});

}  // namespace lantern::save
