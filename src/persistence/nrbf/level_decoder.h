// Reads a save file into a MyLevelData. Any graph a conforming writer may produce for
// the record is accepted (members in any order, arrays inline or by reference, shared
// strings, nulls, with or without member types); anything else is refused with what
// was wrong and the byte offset where it was found.
#pragma once

#include <cstdint>
#include <span>

#include "persistence/nrbf/level_data.h"
#include "persistence/nrbf/record_model.h"
#include "persistence/nrbf/result.h"

namespace lantern::save {

// A null array reads as an empty one and a null string as an empty string.
Result<MyLevelData> decode(std::span<const uint8_t> bytes, const DecodeLimits& limits = {});

// Maps an already parsed graph; decode() is parseRecords() followed by this.
Result<MyLevelData> mapLevelData(const RecordModel& model);

}  // namespace lantern::save
