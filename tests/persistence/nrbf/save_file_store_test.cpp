// Crash safety of room saves: any failing step of a save leaves the previous save
// readable, damaged files are set aside, and only plain scene names become files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/save_file_store.h"
#include "persistence/nrbf/test_support.h"

namespace lantern::save {
namespace {

namespace fs = std::filesystem;

enum class Step { Create, Write, Sync, Close, RenameAside, RenameIntoPlace, SyncDirectory };

// Real files, except that one chosen step fails (a write fails after writing half,
// as on a full disk).
class FaultyFileSystem final : public FileSystem {
  public:
    std::optional<Step> failAt;

    bool exists(const fs::path& p) override { return real_.exists(p); }
    Status read(const fs::path& p, std::size_t max, std::vector<uint8_t>& out) override {
        return real_.read(p, max, out);
    }
    Status create(const fs::path& p, std::unique_ptr<WritableFile>& out) override {
        if (failAt == Step::Create)
            return Status::failure("injected: no permission");
        std::unique_ptr<WritableFile> file;
        Status s = real_.create(p, file);
        if (s)
            out = std::make_unique<File>(std::move(file), failAt);
        return s;
    }
    Status rename(const fs::path& from, const fs::path& to) override {
        const bool intoPlace = from.extension() == ".tmp";
        if ((intoPlace && failAt == Step::RenameIntoPlace) ||
            (!intoPlace && to.extension() == ".bak" && failAt == Step::RenameAside))
            return Status::failure("injected: rename failed");
        return real_.rename(from, to);
    }
    Status remove(const fs::path& p) override { return real_.remove(p); }
    Status syncDirectory(const fs::path& d) override {
        if (failAt == Step::SyncDirectory)
            return Status::failure("injected: I/O error");
        return real_.syncDirectory(d);
    }

  private:
    class File final : public WritableFile {
      public:
        File(std::unique_ptr<WritableFile> real, std::optional<Step> failAt)
            : real_(std::move(real)), failAt_(failAt) {}
        Status write(std::span<const uint8_t> bytes) override {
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
            Status s = real_->close();
            return failAt_ == Step::Close ? Status::failure("injected: close failed") : s;
        }

      private:
        std::unique_ptr<WritableFile> real_;
        std::optional<Step> failAt_;
    };

    PosixFileSystem real_;
};

class SaveFileStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nrbf_store_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    SaveFileStore store() {
        return SaveFileStore(
            dir_, [this](std::string_view line) { log_.emplace_back(line); }, files_);
    }
    bool logged(std::string_view part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    void overwrite(const fs::path& p, std::string_view bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir_;
    FaultyFileSystem files_;
    std::vector<std::string> log_;
    const MyLevelData first_ = test::randomRecord(11);
    const MyLevelData second_ = test::randomRecord(12);
};

TEST_F(SaveFileStoreTest, SavedRecordLoadsBackFromSceneNamedFile) {
    auto s = store();
    EXPECT_FALSE(s.exists("Kitchen"));
    ASSERT_TRUE(s.save("Kitchen", first_));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat"));
    EXPECT_FALSE(fs::exists(dir_ / "Kitchen.dat.tmp"));
    EXPECT_TRUE(s.exists("Kitchen"));
    const auto back = s.load("Kitchen");
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBits(*back, first_));
    EXPECT_FALSE(s.load("Bathroom"));
}

struct FailureRow {
    Step step;
    const char* name;
    bool newFileInPlace;  // the step comes after the new file replaced the old one
};

class SaveFailure : public SaveFileStoreTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(SaveFailure, IsReportedAndKeepsThePreviousSave) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    files_.failAt = GetParam().step;
    const Status result = s.save("Kitchen", second_);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("injected"), std::string::npos) << result.error();
    EXPECT_TRUE(logged(result.error()));
    EXPECT_FALSE(fs::exists(dir_ / "Kitchen.dat.tmp"));

    files_.failAt.reset();
    const auto back = s.load("Kitchen");
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBits(*back, GetParam().newFileInPlace ? second_ : first_));
    // The previous save is still on disk in every case.
    const fs::path previous =
        GetParam().newFileInPlace ? dir_ / "Kitchen.dat.bak" : dir_ / "Kitchen.dat";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PosixFileSystem().read(previous, 1 << 20, bytes));
    EXPECT_EQ(bytes, encode(first_));
}

INSTANTIATE_TEST_SUITE_P(EachStep, SaveFailure,
                         testing::Values(FailureRow{Step::Create, "CreateTemp", false},
                                         FailureRow{Step::Write, "WriteTemp", false},
                                         FailureRow{Step::Sync, "FsyncTemp", false},
                                         FailureRow{Step::Close, "CloseTemp", false},
                                         FailureRow{Step::RenameIntoPlace, "Rename", false},
                                         FailureRow{Step::SyncDirectory, "FsyncDir", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SaveFileStoreTest, FailingToKeepABackupStillSaves) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    files_.failAt = Step::RenameAside;
    EXPECT_TRUE(s.save("Kitchen", second_));
    EXPECT_TRUE(logged("could not keep a backup"));
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), second_));
}

TEST_F(SaveFileStoreTest, DamagedFileFallsBackToThePreviousSaveAndIsKept) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    ASSERT_TRUE(s.save("Kitchen", second_));
    overwrite(dir_ / "Kitchen.dat", "not a save file");
    const auto back = s.load("Kitchen");
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBits(*back, first_));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
    EXPECT_TRUE(logged("is damaged, at byte 0"));
}

TEST_F(SaveFileStoreTest, DamagedFileWithoutBackupStartsFresh) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    auto bytes = encode(first_);
    bytes.resize(bytes.size() / 2);
    overwrite(dir_ / "Kitchen.dat", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(s.load("Kitchen"));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
    EXPECT_FALSE(s.exists("Kitchen"));
    // The next save works as on a first visit.
    ASSERT_TRUE(s.save("Kitchen", second_));
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), second_));
}

TEST_F(SaveFileStoreTest, SavingOverADamagedFileKeepsTheGoodBackup) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    ASSERT_TRUE(s.save("Kitchen", first_));
    overwrite(dir_ / "Kitchen.dat", "garbage");
    ASSERT_TRUE(s.save("Kitchen", second_));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
    std::vector<uint8_t> backup;
    ASSERT_TRUE(PosixFileSystem().read(dir_ / "Kitchen.dat.bak", 1 << 20, backup));
    EXPECT_EQ(backup, encode(first_));
}

TEST_F(SaveFileStoreTest, OversizedFileIsTreatedAsDamaged) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    s.limits.maxInputBytes = 64;
    EXPECT_FALSE(s.load("Kitchen"));
    EXPECT_TRUE(logged("more than the limit of 64"));
}

TEST_F(SaveFileStoreTest, RefusesARecordThatWouldNotReadBack) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    MyLevelData huge(70000, 0, 0, 0, 0);
    const Status result = s.save("Kitchen", huge);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("would not read back"), std::string::npos);
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), first_));
}

TEST_F(SaveFileStoreTest, OnlyPlainSceneNamesBecomeFiles) {
    auto s = store();
    for (const std::string_view name : {"", ".", "..", "../Kitchen", "a/b", "a\\b", "C:x",
                                        "tab\there", "dot.", "blank ", "bad\xFF"}) {
        EXPECT_FALSE(isPlainSceneName(name)) << name;
        EXPECT_FALSE(s.save(name, first_).ok()) << name;
        EXPECT_FALSE(s.load(name)) << name;
        EXPECT_FALSE(s.exists(name)) << name;
    }
    EXPECT_FALSE(isPlainSceneName(std::string_view("nul\0byte", 8)));
    EXPECT_FALSE(isPlainSceneName(std::string(201, 'a')));
    for (const std::string_view name : {"Kitchen", "Dining Room",
                                        "K\xC3\xBC"
                                        "che",
                                        "Room.2"})
        EXPECT_TRUE(isPlainSceneName(name)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace lantern::save
