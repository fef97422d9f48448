#include "persistence/nrbf/save_folder_lock.h"

#include <map>
#include <memory>
#include <string>

namespace lantern::save {

namespace {

struct Folder {
    std::unique_ptr<HeldLock> lock;
    bool heldElsewhere = false;
    bool told = false;  // the one log line about this folder's lock is out
};

// Keyed by the folder's canonical path: a second lock of the same file from this
// process would be refused like another process's.
std::map<std::string, Folder>& folders() {
    static std::map<std::string, Folder> held;
    return held;
}

}  // namespace

bool holdSaveFolder(const std::filesystem::path& dir, FileSystem& fs,
                    const std::function<void(std::string_view)>& log) {
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(dir, ec);
    if (ec)
        key = dir;
    Folder& folder = folders()[key.string()];
    if (folder.lock)
        return true;
    if (folder.heldElsewhere)
        return false;
    std::string error;
    switch (fs.lock(dir / kSaveLockFileName, folder.lock, error)) {
        case LockOutcome::Held:
            return true;
        case LockOutcome::HeldElsewhere:
            folder.heldElsewhere = true;
            if (log)
                log("Another game is saving rooms in " + dir.string() +
                    ": this one does not save rooms until it is restarted");
            return false;
        case LockOutcome::Failed:
            if (!folder.told && log)
                log("Saving rooms without the folder lock (" + error +
                    "): another game on the same folder could interleave its saves");
            folder.told = true;
            return true;
    }
    return true;
}

void releaseSaveFolders() {
    folders().clear();
}

}  // namespace lantern::save
