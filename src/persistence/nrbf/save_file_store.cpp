/*
 * Stores and loads one room record per scene name, with a previous save to fall back on. Saving
 * checks the name and the folder lock, encodes the record and proves that it decodes, then
 * inspects the current file: what it finds decides whether that file becomes the backup, is set
 * aside or stops the save. The new bytes are synced under a temporary name before a rename puts
 * them in place. Loading runs the same inspection on the current file and then on the backup. Both
 * directions decode with the same limits, so a record that loading would refuse to decode is not
 * written.
 */
#include "persistence/nrbf/save_file_store.h"

#include <string>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/save_folder_lock.h"
#include "persistence/nrbf/utf8.h"

namespace lantern::save {

namespace {

// Leaves room for the suffixes under the 255-byte name limit common to file systems: 200 plus the
// 12 of ".dat.damaged" is 212.
constexpr std::size_t kMaxSceneNameBytes = 200;

// += joins without a separator, where / would make a child path: "attic.dat" and ".bak" give
// "attic.dat.bak".
std::filesystem::path withSuffix(std::filesystem::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
}

}  // namespace

bool isPlainSceneName(std::string_view scene) {
    if (scene.empty() || scene.size() > kMaxSceneNameBytes || scene == "." || scene == ".." ||
        firstInvalidUtf8(scene))
        return false;
    // Bytes of 0x80 and above pass, since the text is known to be valid UTF-8 by now. The unsigned
    // copy matters where char is signed: those bytes would be negative there and fall below 0x20.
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

// fs_ is read from owned_, which works because the class declares owned_ first and members are
// initialized in declaration order.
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

// Logs before the move, which may leave message empty.
Status SaveFileStore::fail(std::string message) const {
    log(message);
    return Status::failure(std::move(message));
}

Presence SaveFileStore::presence(std::string_view scene) {
    if (!isPlainSceneName(scene))
        return Presence::None;
    const auto path = pathFor(scene);
    bool unknown = false;
    // One regular file settles the answer, even when the other could not be probed. Unknown is
    // returned if neither was found and at least one probe could not tell.
    for (const auto& p : {path, withSuffix(path, ".bak")}) {
        const Probe probe = fs_->probe(p);
        if (probe.entry == Entry::RegularFile)
            return Presence::Present;
        unknown = unknown || probe.entry == Entry::Unknown;
    }
    return unknown ? Presence::Unknown : Presence::None;
}

// Sorts one file into the kind that save and load act on. Unreadable means a later try may work,
// so callers leave the file alone; Damaged means the content itself is bad, so callers move it
// aside.
SaveFileStore::Found SaveFileStore::inspect(const std::filesystem::path& path) {
    Found found;
    const ReadResult read = fs_->read(path, limits.maxInputBytes, found.bytes);
    found.reason = read.error;
    switch (read.outcome) {
        case ReadResult::Missing:
            found.kind = Found::Missing;
            return found;
        case ReadResult::NotRegular:
            found.kind = Found::NotASave;
            log("not reading " + read.error);
            return found;
        case ReadResult::Failed:
            found.kind = Found::Unreadable;
            log("cannot read save file now: " + read.error);
            return found;
        case ReadResult::TooLarge:
            // A regular file we could never have written: as damaged as one that
            // does not decode.
            found.kind = Found::Damaged;
            log("save file " + path.string() + " is damaged: " + read.error);
            return found;
        case ReadResult::Read:
            break;
    }
    auto result = decode(found.bytes, limits);
    if (!result) {
        found.kind = Found::Damaged;
        found.reason = result.error().describe();
        log("save file " + path.string() + " is damaged, " + found.reason);
        return found;
    }
    found.kind = Found::Good;
    found.data = std::move(result).value();
    return found;
}

// Runs create, write, sync and close, each step only if the ones before it succeeded, except that
// an opened file is closed in any case. The first error is the one returned; a close error counts
// only when nothing failed earlier. On failure the partial file is removed.
Status SaveFileStore::writeNew(const std::filesystem::path& near, std::span<const uint8_t> bytes,
                               std::filesystem::path& written) {
    std::unique_ptr<WritableFile> file;
    Status status = fs_->createUnique(near, file, written);
    if (status)
        status = file->write(bytes);
    if (status)
        status = file->sync();
    if (file) {
        Status closed = file->close();
        if (status)
            status = std::move(closed);
    }
    if (!status && !written.empty())
        (void)fs_->remove(written);
    return status;
}

// Best effort: a failure is logged and not returned, so the save goes on without a fresh backup.
// The old backup is removed first because a hard link cannot be made over an existing name.
void SaveFileStore::keepBackup(std::string_view scene, const std::filesystem::path& path,
                               const std::vector<uint8_t>& bytes) {
    // A second name for the current file: it stays in place until the new one
    // replaces it, so no failure later in the save has anything to undo.
    const auto backup = withSuffix(path, ".bak");
    Status s = fs_->remove(backup);
    if (s)
        s = fs_->link(path, backup);
    if (s)
        return;
    // No hard links here (some removable media): a copy of the bytes just read.
    std::filesystem::path copy;
    // The copy is completed under a temporary name and then renamed, so a half-written file does
    // not appear as the backup.
    Status copied = writeNew(withSuffix(backup, ".tmp"), bytes, copy);
    if (copied)
        copied = fs_->rename(copy, backup);
    if (!copied) {
        (void)fs_->remove(copy);
        log("could not keep a backup of " + std::string(scene) + ": " + s.error() + "; " +
            copied.error());
    }
}

Status SaveFileStore::save(std::string_view scene, const MyLevelData& data) {
    if (!isPlainSceneName(scene)) {
        return fail("not saving: scene name \"" + sanitizeUtf8(scene) +
                    "\" is not a plain file name");
    }
    // Comes before the current file is inspected, so that reading, backing up and replacing it
    // happen under one lock.
    if (!holdSaveFolder(dir_, *fs_, log_))
        return fail("not saving " + std::string(scene) + ": another game holds the save folder");
    const auto bytes = encode(data, encodeOptions);
    // Never replace a good save with one this reader would refuse.
    if (const auto check = decode(bytes, limits); !check) {
        return fail("not saving " + std::string(scene) + ": the record would not read back (" +
                    check.error().message + ")");
    }
    const auto path = pathFor(scene);
    const Found current = inspect(path);
    // Stops before any file is created or renamed, so the current save and its backup stay as they
    // are.
    if (current.kind == Found::Unreadable) {
        return fail("not saving " + std::string(scene) +
                    ": the current save cannot be read now and may hold the room; it is kept");
    }
    std::filesystem::path tmp;
    // Must come before the backup and set-aside steps: if the disk is full, the save ends here
    // with the old files still under their names.
    if (Status s = writeNew(withSuffix(path, ".tmp"), bytes, tmp); !s)
        return fail("save of " + std::string(scene) + " failed, previous save kept: " + s.error());
    // Only a file that decoded may become the backup. A damaged one goes aside instead, which
    // leaves the older backup in place for load. A missing file needs neither step.
    if (current.kind == Found::Good)
        keepBackup(scene, path, current.bytes);
    else if (current.kind == Found::Damaged)
        setAside(path);
    if (Status s = fs_->rename(tmp, path); !s) {
        (void)fs_->remove(tmp);
        return fail("save of " + std::string(scene) + " failed, previous save kept: " + s.error());
    }
    // The rename changes the directory, and on POSIX systems that change can be lost in a power
    // cut until the directory is synced too. The new file already has its final name when this
    // fails.
    if (Status s = fs_->syncDirectory(dir_); !s) {
        return fail("save of " + std::string(scene) +
                    " may not survive a power loss, previous save kept as backup: " + s.error());
    }
    return Status::success();
}

// Adds to the full name, so a damaged current file becomes x.dat.damaged and a damaged backup
// x.dat.bak.damaged, and the two do not collide. A failed rename is logged and the caller carries
// on.
void SaveFileStore::setAside(const std::filesystem::path& path) {
    const auto aside = withSuffix(path, ".damaged");
    if (Status s = fs_->rename(path, aside); s)
        log("damaged save file kept as " + aside.string());
    else
        log("could not set damaged save file aside: " + s.error());
}

LoadResult SaveFileStore::load(std::string_view scene) {
    LoadResult result;
    if (!isPlainSceneName(scene)) {
        log("not loading: scene name \"" + sanitizeUtf8(scene) + "\" is not a plain file name");
        return result;
    }
    const auto path = pathFor(scene);
    const auto backup = withSuffix(path, ".bak");
    // The order is the rule: the backup is looked at only when the current file is missing,
    // damaged or not a regular file.
    for (const auto& p : {path, backup}) {
        Found found = inspect(p);
        switch (found.kind) {
            case Found::Good:
                result.kind = LoadResult::Loaded;
                result.data = std::move(found.data);
                result.fromBackup = p == backup;
                if (result.fromBackup)
                    log("restoring " + std::string(scene) + " from the previous save");
                return result;
            case Found::Unreadable:
                // The backup is older: restoring it would let the next save replace a
                // newer save the child made.
                result.kind = LoadResult::Unreadable;
                result.reason = std::move(found.reason);
                return result;
            // Goes on to the next file. With a damaged current file and a good backup, the result
            // is Loaded with both setAside and fromBackup true.
            case Found::Damaged:
                setAside(p);
                result.setAside = true;
                break;
            case Found::Missing:
            case Found::NotASave:
                break;
        }
    }
    // kind still has its default, NoSave, because neither file was good or unreadable.
    return result;
}

}  // namespace lantern::save
