// One game process at a time writes the room saves of a data folder. The first
// process to save there takes the lock file "rooms.lock" and holds it for the rest of
// its life; another process that finds it held saves nothing (said once in its log),
// so two games can never interleave the steps of two saves of one room.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "persistence/nrbf/file_system.h"

namespace lantern::save {

inline constexpr std::string_view kSaveLockFileName = "rooms.lock";

// Whether this process may write saves in `dir`, taking the folder's lock on the first
// call. A lock that cannot be taken for another reason (a read-only folder, no lock
// support) does not stop saving; that is said once too.
bool holdSaveFolder(const std::filesystem::path& dir, FileSystem& fs,
                    const std::function<void(std::string_view)>& log);

// Lets go of every folder held and forgets every folder found held elsewhere (a
// process starting afresh; tests).
void releaseSaveFolders();

}  // namespace lantern::save
