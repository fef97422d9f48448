// Real files in a fresh folder per test, with any one file operation made to fail:
// a step of a save (a write fails after writing half, as on a full disk), or the
// reads of a load (an I/O error, no permission, no file descriptors left).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "persistence/nrbf/file_system.h"
#include "persistence/nrbf/save_file_store.h"
#include "persistence/nrbf/save_folder_lock.h"
#include "persistence/nrbf/test_support.h"

namespace lantern::save::test {

namespace fs = std::filesystem;

// Points at which a save can be made to fail. Write, Sync and Close take effect in the wrapped
// File, the others in FaultyFileSystem itself.
enum class Step { Create, Write, Sync, Close, Link, RenameIntoPlace, SyncDirectory };

// Hands each call to a real PosixFileSystem unless a public field asks for a failure. Tests change
// these fields while a store is in use, and the store's next calls follow them.
class FaultyFileSystem final : public FileSystem {
  public:
    // Stays in force until reset, so every matching call fails, not just the first. A file already
    // created keeps the value it was given then.
    std::optional<Step> failAt;
    std::optional<std::string> probeError;  // every look at a path fails with this
    // Reads of files of these names fail with the given error.
    std::map<std::string, std::string> readErrors;

    Probe probe(const fs::path& p) override {
        if (probeError)
            return {Entry::Unknown, "injected: " + *probeError};
        return real_.probe(p);
    }
    ReadResult read(const fs::path& p, std::size_t max, std::vector<uint8_t>& out) override {
        // Only the last part of the path is compared, and in full: "Kitchen.dat" does not match
        // "Kitchen.dat.bak", so either can fail alone.
        if (auto it = readErrors.find(p.filename().string()); it != readErrors.end())
            return {ReadResult::Failed, "injected: " + it->second};
        return real_.read(p, max, out);
    }
    Status createUnique(const fs::path& near, std::unique_ptr<WritableFile>& out,
                        fs::path& created) override {
        // Fails before the real call, so no file is left behind to clean up.
        if (failAt == Step::Create)
            return Status::failure("injected: no permission");
        std::unique_ptr<WritableFile> file;
        Status s = real_.createUnique(near, file, created);
        // The wrapper is made only on success; otherwise out stays as it was and the real error is
        // passed on.
        if (s)
            out = std::make_unique<File>(std::move(file), failAt);
        return s;
    }
    Status link(const fs::path& from, const fs::path& to) override {
        if (failAt == Step::Link)
            return Status::failure("injected: operation not permitted");
        return real_.link(from, to);
    }
    Status rename(const fs::path& from, const fs::path& to) override {
        // The extension is the part after the last dot, so "Kitchen.dat" matches but
        // "Kitchen.dat.bak" and "Kitchen.dat.damaged" do not. Renames that keep a backup or set a
        // file aside still work.
        if (failAt == Step::RenameIntoPlace && to.extension() == ".dat")
            return Status::failure("injected: rename failed");
        return real_.rename(from, to);
    }
    Status remove(const fs::path& p) override { return real_.remove(p); }
    Status syncDirectory(const fs::path& d) override {
        if (failAt == Step::SyncDirectory)
            return Status::failure("injected: I/O error");
        return real_.syncDirectory(d);
    }
    LockOutcome lock(const fs::path& f, std::unique_ptr<HeldLock>& out,
                     std::string& error) override {
        return real_.lock(f, out, error);
    }

  private:
    class File final : public WritableFile {
      public:
        File(std::unique_ptr<WritableFile> real, std::optional<Step> failAt)
            : real_(std::move(real)), failAt_(failAt) {}
        Status write(std::span<const uint8_t> bytes) override {
            // Half is rounded down: of 101 bytes, 50 reach the real file. The result of that write
            // is dropped because a failure is returned either way.
            if (failAt_ == Step::Write) {
                (void)real_->write(bytes.first(bytes.size() / 2));
                return Status::failure("injected: no space left on device");
            }
            return real_->write(bytes);
        }
        Status sync() override {
            return failAt_ == Step::Sync ? Status::failure("injected: fsync failed")
                                         : real_->sync();
        }
        Status close() override {
            // The real file is closed even when a failure is to be reported, so the test leaves no
            // open file behind.
            Status s = real_->close();
            return failAt_ == Step::Close ? Status::failure("injected: close failed") : s;
        }

      private:
        std::unique_ptr<WritableFile> real_;
        std::optional<Step> failAt_;
    };

    PosixFileSystem real_;
};

class StoreTest : public testing::Test {
  protected:
    void SetUp() override {
        // Released here and again in TearDown, so that no hold on a save folder passes from one
        // test to the next.
        releaseSaveFolders();
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '_';  // parameterised names hold a slash: one folder, not two
        // The process id keeps test programs running at the same time apart. A folder left by an
        // earlier run with the same id is removed before use.
        dir_ =
            fs::temp_directory_path() / ("nrbf_store_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        releaseSaveFolders();
        fs::remove_all(dir_);
    }

    // Each call gives a new store over the same folder, log and faults. The store must not outlive
    // the fixture, as its log callback captures this.
    SaveFileStore store() {
        return SaveFileStore(
            dir_, [this](std::string_view line) { log_.emplace_back(line); }, files_);
    }
    bool logged(std::string_view part) const { return count(part) > 0; }
    int count(std::string_view part) const {
        int n = 0;
        // Counts lines, not occurrences: a line holding the text twice adds 1.
        for (const auto& line : log_)
            n += line.find(part) != std::string::npos;
        return n;
    }
    static void overwrite(const fs::path& p, std::string_view bytes) {
        // Rewrites the file in place, so any other hard link to it changes too. The temporary
        // stream closes at the end of the statement, so the bytes can be read on return.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<uint8_t> bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Names in the folder, apart from the lock file.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != kSaveLockFileName)
                out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets tests compare with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    bool noTemporaryFiles() const {
        // Matches ".tmp" anywhere in the name, so a unique suffix after it is caught as well.
        for (const auto& name : entries())
            if (name.find(".tmp") != std::string::npos)
                return false;
        return true;
    }

    fs::path dir_;
    FaultyFileSystem files_;
    std::vector<std::string> log_;
    // Tests tell the older save from the newer by these two records, so they must differ.
    const MyLevelData first_ = randomRecord(11);
    const MyLevelData second_ = randomRecord(12);
};

}  // namespace lantern::save::test
