// Keeps each room's record in <dataDir>/<scene>.dat without ever losing the previous
// save: a new save goes to a temporary file that replaces the old one only once it is
// safely on disk, the previous good file stays beside it as <scene>.dat.bak, and a
// file that does not read back is renamed aside (<scene>.dat.damaged) for diagnosis
// while the room falls back to the backup or starts fresh.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

class SaveFileStore {
  public:
    using Logger = std::function<void(std::string_view)>;

    SaveFileStore(std::filesystem::path dataDir, Logger log);
    // Uses the given file operations instead of the real ones; fs must outlive the store.
    SaveFileStore(std::filesystem::path dataDir, Logger log, FileSystem& fs);

    // Writes the record; on failure the previous file is untouched and the reason is
    // logged and returned.
    Status save(std::string_view scene, const MyLevelData& data);
    // The saved record, falling back to the previous good save when the current file
    // is damaged; nullopt when there is none. A nullopt after exists() said yes means
    // every file was damaged (and set aside): start the room as on a first visit.
    std::optional<MyLevelData> load(std::string_view scene);
    // Whether a save (current or previous) exists for the scene.
    bool exists(std::string_view scene);

    // <dataDir>/<scene>.dat
    std::filesystem::path pathFor(std::string_view scene) const;

    EncodeOptions encodeOptions;
    DecodeLimits limits;

  private:
    void log(std::string_view line) const;
    Status fail(std::string message) const;
    std::optional<MyLevelData> readFile(const std::filesystem::path& path);
    void setAside(const std::filesystem::path& path);
    Status writeTemp(const std::filesystem::path& tmp, std::span<const uint8_t> bytes);

    std::filesystem::path dir_;
    Logger log_;
    std::unique_ptr<FileSystem> owned_;
    FileSystem* fs_;
};

}  // namespace lantern::save
