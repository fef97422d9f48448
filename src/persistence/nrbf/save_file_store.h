// Keeps each room's record in <dataDir>/<scene>.dat without ever losing the previous
// save: a new save goes to a new temporary file that replaces the old one only once
// it is safely on disk, the previous good file stays beside it as <scene>.dat.bak
// (a second name for it, so <scene>.dat never disappears), and a file that was read
// whole and does not decode is renamed aside (<scene>.dat.damaged) for diagnosis
// while the room falls back to the backup or starts fresh.
//
// A file that cannot be read now (an I/O error, no permission) is never set aside,
// never replaced by the backup's state and never saved over: the child's room is
// still in it. The rules are written up in docs/save-format.md.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/nrbf/file_system.h"
#include "persistence/nrbf/level_data.h"
#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/record_model.h"
#include "persistence/nrbf/status.h"

namespace lantern::save {

// Scene names become file names: only plain names qualify (no separators, no "." or
// "..", no control or reserved characters, valid UTF-8, at most 200 bytes).
bool isPlainSceneName(std::string_view scene);

struct LoadResult {
    enum Kind {
        Loaded,      // data holds the save (or the backup, when the save was damaged)
        NoSave,      // nothing to restore: a first visit, or every file set aside
        Unreadable,  // a save is there but could not be read now; it was left alone
    };
    Kind kind = NoSave;
    MyLevelData data;
    bool fromBackup = false;
    bool setAside = false;  // a damaged file was renamed aside on the way
    std::string reason;     // Unreadable: why

    explicit operator bool() const { return kind == Loaded; }
    const MyLevelData& operator*() const { return data; }
    const MyLevelData* operator->() const { return &data; }
};

// Whether a save (current or previous) is there; Unknown when that cannot be told now.
enum class Presence { None, Present, Unknown };

class SaveFileStore {
  public:
    using Logger = std::function<void(std::string_view)>;

    SaveFileStore(std::filesystem::path dataDir, Logger log);
    // Uses the given file operations instead of the real ones; fs must outlive the store.
    SaveFileStore(std::filesystem::path dataDir, Logger log, FileSystem& fs);

    // Writes the record; on failure the previous file is untouched and the reason is
    // logged and returned. Refused while the current file cannot be read (it may hold
    // the child's room) and while another game holds the data folder.
    Status save(std::string_view scene, const MyLevelData& data);
    // The saved record, falling back to the previous good save when the current file
    // is missing or damaged.
    LoadResult load(std::string_view scene);
    Presence presence(std::string_view scene);

    // <dataDir>/<scene>.dat
    std::filesystem::path pathFor(std::string_view scene) const;

    EncodeOptions encodeOptions;
    DecodeLimits limits;

  private:
    // One file as the store finds it.
    struct Found {
        enum Kind { Good, Missing, NotASave, Damaged, Unreadable };
        Kind kind = Missing;
        MyLevelData data;
        std::vector<uint8_t> bytes;  // Good: the file's bytes
        std::string reason;
    };

    void log(std::string_view line) const;
    Status fail(std::string message) const;
    Found inspect(const std::filesystem::path& path);
    void setAside(const std::filesystem::path& path);
    void keepBackup(std::string_view scene, const std::filesystem::path& path,
                    const std::vector<uint8_t>& bytes);
    Status writeNew(const std::filesystem::path& near, std::span<const uint8_t> bytes,
                    std::filesystem::path& written);

    std::filesystem::path dir_;
    Logger log_;
    std::unique_ptr<FileSystem> owned_;
    FileSystem* fs_;
};

}  // namespace lantern::save
