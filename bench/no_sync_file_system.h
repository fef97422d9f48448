// The real files without the waits for the disk, for benchmarks of saves:
// fsync measures the disk, not the game, and varies by orders of magnitude.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "persistence/nrbf/file_system.h"

namespace lantern::bench {

// Forwards file operations to a real POSIX file system, but answers both kinds of sync, of an open
// file and of a directory, with immediate success. Files made through createUnique come back in a
// wrapper, so a sync on the open file is caught too, while its writes and its close still reach
// the real file. The results of the forwarded calls are returned unchanged.
class NoSyncFileSystem final : public save::FileSystem {
  public:
    save::Probe probe(const std::filesystem::path& p) override { return real_.probe(p); }
    save::ReadResult read(const std::filesystem::path& p, std::size_t max,
                          std::vector<uint8_t>& out) override {
        return real_.read(p, max, out);
    }
    save::Status createUnique(const std::filesystem::path& near,
                              std::unique_ptr<save::WritableFile>& out,
                              std::filesystem::path& created) override {
        // The real file lands in a local first, so out is replaced only on success and a failed
        // call leaves the caller's pointer as it was.
        std::unique_ptr<save::WritableFile> file;
        save::Status s = real_.createUnique(near, file, created);
        if (s)
            out = std::make_unique<File>(std::move(file));
        return s;
    }
    save::Status link(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return real_.link(from, to);
    }
    save::Status rename(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        return real_.rename(from, to);
    }
    save::Status remove(const std::filesystem::path& p) override { return real_.remove(p); }
    // The path is ignored, so even a directory that does not exist counts as synced.
    save::Status syncDirectory(const std::filesystem::path&) override {
        return save::Status::success();
    }
    save::LockOutcome lock(const std::filesystem::path& f, std::unique_ptr<save::HeldLock>& out,
                           std::string& error) override {
        return real_.lock(f, out, error);
    }

  private:
    class File final : public save::WritableFile {
      public:
        explicit File(std::unique_ptr<save::WritableFile> real) : real_(std::move(real)) {}
        save::Status write(std::span<const uint8_t> b) override { return real_->write(b); }
        // Success here does not mean the bytes are on the disk, so a file saved this way may be
        // lost in a power cut.
        save::Status sync() override { return save::Status::success(); }
        save::Status close() override { return real_->close(); }

      private:
        std::unique_ptr<save::WritableFile> real_;
    };
    save::PosixFileSystem real_;
};

}  // namespace lantern::bench
