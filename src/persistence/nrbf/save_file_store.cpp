#include "persistence/nrbf/save_file_store.h"

#include <string>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/utf8.h"

namespace lantern::save {

namespace {

constexpr std::size_t kMaxSceneNameBytes = 200;

std::filesystem::path withSuffix(std::filesystem::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
}

}  // namespace

bool isPlainSceneName(std::string_view scene) {
    if (scene.empty() || scene.size() > kMaxSceneNameBytes || scene == "." || scene == ".." ||
        firstInvalidUtf8(scene))
        return false;
    for (const char c : scene) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    // Some file systems drop a trailing dot or blank, so two scenes would share a file.
    return scene.back() != '.' && scene.back() != ' ';
}

SaveFileStore::SaveFileStore(std::filesystem::path dataDir, Logger log)
    : dir_(std::move(dataDir)),
      log_(std::move(log)),
      owned_(std::make_unique<PosixFileSystem>()),
      fs_(owned_.get()) {}

SaveFileStore::SaveFileStore(std::filesystem::path dataDir, Logger log, FileSystem& fs)
    : dir_(std::move(dataDir)), log_(std::move(log)), fs_(&fs) {}

std::filesystem::path SaveFileStore::pathFor(std::string_view scene) const {
    return dir_ / (std::string(scene) + ".dat");
}

void SaveFileStore::log(std::string_view line) const {
    if (log_)
        log_(line);
}

Status SaveFileStore::fail(std::string message) const {
    log(message);
    return Status::failure(std::move(message));
}

bool SaveFileStore::exists(std::string_view scene) {
    if (!isPlainSceneName(scene))
        return false;
    const auto path = pathFor(scene);
    return fs_->exists(path) || fs_->exists(withSuffix(path, ".bak"));
}

Status SaveFileStore::writeTemp(const std::filesystem::path& tmp, std::span<const uint8_t> bytes) {
    std::unique_ptr<WritableFile> file;
    Status status = fs_->create(tmp, file);
    if (status)
        status = file->write(bytes);
    if (status)
        status = file->sync();
    if (file) {
        Status closed = file->close();
        if (status)
            status = std::move(closed);
    }
    if (!status)
        (void)fs_->remove(tmp);
    return status;
}

Status SaveFileStore::save(std::string_view scene, const MyLevelData& data) {
    if (!isPlainSceneName(scene)) {
        return fail("not saving: scene name \"" + sanitizeUtf8(scene) +
                    "\" is not a plain file name");
    }
    const auto bytes = encode(data, encodeOptions);
    // Never replace a good save with one this reader would refuse.
    if (const auto check = decode(bytes, limits); !check) {
        return fail("not saving " + std::string(scene) + ": the record would not read back (" +
                    check.error().message + ")");
    }
    const auto path = pathFor(scene);
    const auto tmp = withSuffix(path, ".tmp");
    const auto backup = withSuffix(path, ".bak");
    if (Status s = writeTemp(tmp, bytes); !s)
        return fail("save of " + std::string(scene) + " failed, previous save kept: " + s.error());
    bool movedAside = false;
    if (fs_->exists(path)) {
        if (readFile(path)) {
            // Keep the last good save in case the new one is damaged later.
            if (Status s = fs_->rename(path, backup); s)
                movedAside = true;
            else
                log("could not keep a backup of " + std::string(scene) + ": " + s.error());
        } else {
            setAside(path);
        }
    }
    if (Status s = fs_->rename(tmp, path); !s) {
        if (movedAside) {
            if (Status back = fs_->rename(backup, path); !back)
                log("previous save of " + std::string(scene) + " left as backup: " + back.error());
        }
        (void)fs_->remove(tmp);
        return fail("save of " + std::string(scene) + " failed, previous save kept: " + s.error());
    }
    if (Status s = fs_->syncDirectory(dir_); !s) {
        return fail("save of " + std::string(scene) +
                    " may not survive a power loss, previous save kept as backup: " + s.error());
    }
    return Status::success();
}

std::optional<MyLevelData> SaveFileStore::readFile(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (Status s = fs_->read(path, limits.maxInputBytes, bytes); !s) {
        log("cannot read save file: " + s.error());
        return std::nullopt;
    }
    auto result = decode(bytes, limits);
    if (!result) {
        log("save file " + path.string() + " is damaged, " + result.error().describe());
        return std::nullopt;
    }
    return std::move(result).value();
}

void SaveFileStore::setAside(const std::filesystem::path& path) {
    const auto aside = withSuffix(path, ".damaged");
    if (Status s = fs_->rename(path, aside); s)
        log("damaged save file kept as " + aside.string());
    else
        log("could not set damaged save file aside: " + s.error());
}

std::optional<MyLevelData> SaveFileStore::load(std::string_view scene) {
    if (!isPlainSceneName(scene)) {
        log("not loading: scene name \"" + sanitizeUtf8(scene) + "\" is not a plain file name");
        return std::nullopt;
    }
    const auto path = pathFor(scene);
    if (fs_->exists(path)) {
        if (auto data = readFile(path))
            return data;
        setAside(path);
    }
    const auto backup = withSuffix(path, ".bak");
    if (fs_->exists(backup)) {
        if (auto data = readFile(backup)) {
            log("restoring " + std::string(scene) + " from the previous save");
            return data;
        }
        setAside(backup);
    }
    return std::nullopt;
}

}  // namespace lantern::save
