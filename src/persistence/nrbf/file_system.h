// The few file operations a save needs, behind an interface so tests can make any one
// of them fail and check that the previous save survives.
//
// Reads tell "nothing there" and "not a save file" (gone, a directory, a pipe, a
// link, too large) from "could not read now" (an I/O error, no permission, no file
// descriptors left), because only the first two may make a room start afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "persistence/nrbf/status.h"

namespace lantern::save {

class WritableFile {
  public:
    virtual ~WritableFile() = default;
    virtual Status write(std::span<const uint8_t> bytes) = 0;
    virtual Status sync() = 0;   // data on stable storage
    virtual Status close() = 0;  // also reports errors of deferred writes
};

// What stands at a path; a symbolic link is not followed and counts as Other.
enum class Entry { Missing, RegularFile, Other, Unknown };

struct Probe {
    Entry entry = Entry::Missing;
    std::string error;  // Unknown: why the path could not be looked at
};

struct ReadResult {
    enum Outcome {
        Read,        // the whole file is in the buffer
        Missing,     // no such file
        NotRegular,  // a directory, pipe, device or symbolic link: never opened for reading
        TooLarge,    // a regular file beyond the size limit: not read
        Failed,      // an I/O error or a refusal that may pass: try again later
    };
    Outcome outcome = Read;
    std::string error;  // what happened, for the log (empty when Read)
};

// A lock held until it is destroyed.
class HeldLock {
  public:
    virtual ~HeldLock() = default;
};

enum class LockOutcome { Held, HeldElsewhere, Failed };

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual Probe probe(const std::filesystem::path& path) = 0;
    // Reads a regular file whole, at most maxBytes; never blocks on a pipe or device.
    virtual ReadResult read(const std::filesystem::path& path, std::size_t maxBytes,
                            std::vector<uint8_t>& out) = 0;
    // Creates a new file named `<near>.` and a unique suffix, in near's folder,
    // exclusively: never an existing file, never through a link. `created` is its path.
    virtual Status createUnique(const std::filesystem::path& near,
                                std::unique_ptr<WritableFile>& out,
                                std::filesystem::path& created) = 0;
    // A second name for the file at `from` (a hard link); fails when `to` exists or
    // the file system has no hard links.
    virtual Status link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Replaces `to` atomically when it exists.
    virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Succeeds when the file is gone, also when it was never there.
    virtual Status remove(const std::filesystem::path& path) = 0;
    // Makes renames inside the directory durable.
    virtual Status syncDirectory(const std::filesystem::path& dir) = 0;
    // Takes an exclusive lock on the file (created when missing) without waiting.
    virtual LockOutcome lock(const std::filesystem::path& file, std::unique_ptr<HeldLock>& out,
                             std::string& error) = 0;
};

// The real files, through POSIX calls.
class PosixFileSystem final : public FileSystem {
  public:
    Probe probe(const std::filesystem::path& path) override;
    ReadResult read(const std::filesystem::path& path, std::size_t maxBytes,
                    std::vector<uint8_t>& out) override;
    Status createUnique(const std::filesystem::path& near, std::unique_ptr<WritableFile>& out,
                        std::filesystem::path& created) override;
    Status link(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status remove(const std::filesystem::path& path) override;
    Status syncDirectory(const std::filesystem::path& dir) override;
    LockOutcome lock(const std::filesystem::path& file, std::unique_ptr<HeldLock>& out,
                     std::string& error) override;
};

}  // namespace lantern::save
