// The real files without the waits for the disk, for benchmarks of saves:
// fsync measures the disk, not the game, and varies by orders of magnitude.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "persistence/nrbf/file_system.h"

namespace lantern::bench {

class NoSyncFileSystem final : public save::FileSystem {
  public:
    bool exists(const std::filesystem::path& p) override { return real_.exists(p); }
    save::Status read(const std::filesystem::path& p, std::size_t max,
                      std::vector<uint8_t>& out) override {
        return real_.read(p, max, out);
    }
    save::Status create(const std::filesystem::path& p,
                        std::unique_ptr<save::WritableFile>& out) override {
        std::unique_ptr<save::WritableFile> file;
        save::Status s = real_.create(p, file);
        if (s)
            out = std::make_unique<File>(std::move(file));
        return s;
    }
    save::Status rename(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        return real_.rename(from, to);
    }
    save::Status remove(const std::filesystem::path& p) override { return real_.remove(p); }
    save::Status syncDirectory(const std::filesystem::path&) override {
        return save::Status::success();
    }

  private:
    class File final : public save::WritableFile {
      public:
        explicit File(std::unique_ptr<save::WritableFile> real) : real_(std::move(real)) {}
        save::Status write(std::span<const uint8_t> b) override { return real_->write(b); }
        save::Status sync() override { return save::Status::success(); }
        save::Status close() override { return real_->close(); }

      private:
        std::unique_ptr<save::WritableFile> real_;
    };
    save::PosixFileSystem real_;
};

}  // namespace lantern::bench
