// Reads a whole stream into a RecordModel without recursion: nested records are
// tracked on an explicit stack, every length is checked against the bytes left and
// the limits, and every reference is checked to name a record once the stream ends.
//
// Classes written without member types are read with the schema's types where the
// class is one of ours (level_schema.h): their primitive members come raw, as the
// platform serializer writes them when it leaves types out.
#pragma once

#include <cstdint>
#include <span>

#include "persistence/nrbf/record_model.h"
#include "persistence/nrbf/result.h"

namespace lantern::save {

Result<RecordModel> parseRecords(std::span<const uint8_t> input, const DecodeLimits& limits = {});

}  // namespace lantern::save
