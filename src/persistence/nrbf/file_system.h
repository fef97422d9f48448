// The few file operations a save needs, behind an interface so tests can make any one
// of them fail and check that the previous save survives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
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

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual bool exists(const std::filesystem::path& path) = 0;
    // Fails for a file larger than maxBytes without reading it.
    virtual Status read(const std::filesystem::path& path, std::size_t maxBytes,
                        std::vector<uint8_t>& out) = 0;
    // Creates the file or truncates an existing one.
    virtual Status create(const std::filesystem::path& path,
                          std::unique_ptr<WritableFile>& out) = 0;
    // Replaces `to` atomically when it exists.
    virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual Status remove(const std::filesystem::path& path) = 0;
    // Makes renames inside the directory durable.
    virtual Status syncDirectory(const std::filesystem::path& dir) = 0;
};

// The real files, through POSIX calls.
class PosixFileSystem final : public FileSystem {
  public:
    bool exists(const std::filesystem::path& path) override;
    Status read(const std::filesystem::path& path, std::size_t maxBytes,
                std::vector<uint8_t>& out) override;
    Status create(const std::filesystem::path& path, std::unique_ptr<WritableFile>& out) override;
    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status remove(const std::filesystem::path& path) override;
    Status syncDirectory(const std::filesystem::path& dir) override;
};

}  // namespace lantern::save
