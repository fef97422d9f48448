// Consistency of a record beyond what the file format guarantees: the restore indexes
// every per-object array with the same list position and follows parent links by index.
#pragma once

#include <string>
#include <vector>

#include "persistence/nrbf/level_data.h"

namespace lantern::save {

// One line per problem; empty when the record is consistent.
std::vector<std::string> shapeProblems(const MyLevelData& data);

}  // namespace lantern::save
