// Crash safety of room saves: any failing step of a save leaves the previous save
// readable, damaged files are set aside, and only plain scene names become files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/store_fixture.h"

namespace lantern::save {
namespace {

namespace fs = std::filesystem;

using test::FaultyFileSystem;
using test::Step;
using SaveFileStoreTest = test::StoreTest;

// entries() leaves out the lock file, so a folder holding one save compares equal to a single
// name. A scene that was never saved gives a result that tests false, not an empty record.
TEST_F(SaveFileStoreTest, SavedRecordLoadsBackFromSceneNamedFile) {
    auto s = store();
    EXPECT_EQ(s.presence("Kitchen"), Presence::None);
    ASSERT_TRUE(s.save("Kitchen", first_));
    EXPECT_EQ(entries(), std::vector<std::string>{"Kitchen.dat"});
    EXPECT_EQ(s.presence("Kitchen"), Presence::Present);
    const auto back = s.load("Kitchen");
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBits(*back, first_));
    EXPECT_FALSE(s.load("Bathroom"));
}

// One row per step of a save whose failure makes save() report an error.
struct FailureRow {
    Step step;
    const char* name;
    bool newFileInPlace;  // the step comes after the new file replaced the old one
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SaveFailure : public SaveFileStoreTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(SaveFailure, IsReportedAndKeepsThePreviousSave) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    // Set only after the first save, so first_ is written undisturbed and the fault meets the
    // second save alone.
    files_.failAt = GetParam().step;
    const Status result = s.save("Kitchen", second_);
    EXPECT_FALSE(result.ok());
    // The word comes from FaultyFileSystem, so finding it shows that the planted fault, and not
    // some other failure, ended the save.
    EXPECT_NE(result.error().find("injected"), std::string::npos) << result.error();
    EXPECT_TRUE(logged(result.error()));
    EXPECT_TRUE(noTemporaryFiles());

    files_.failAt.reset();
    const auto back = s.load("Kitchen");
    ASSERT_TRUE(back);
    // For the SyncDirectory row the save reports failure and yet second_ is what loads, since the
    // rename had already happened.
    EXPECT_TRUE(sameBits(*back, GetParam().newFileInPlace ? second_ : first_));
    // The previous save is still on disk in every case.
    const fs::path previous =
        GetParam().newFileInPlace ? dir_ / "Kitchen.dat.bak" : dir_ / "Kitchen.dat";
    EXPECT_EQ(bytesOf(previous), encode(first_));
}

// Link has no row because a failing link does not fail the save: the backup becomes a copy, or is
// given up with a log line. The names become the ends of the test names, so they must be unique
// and free of punctuation.
INSTANTIATE_TEST_SUITE_P(EachStep, SaveFailure,
                         testing::Values(FailureRow{Step::Create, "CreateTemp", false},
                                         FailureRow{Step::Write, "WriteTemp", false},
                                         FailureRow{Step::Sync, "FsyncTemp", false},
                                         FailureRow{Step::Close, "CloseTemp", false},
                                         FailureRow{Step::RenameIntoPlace, "Rename", false},
                                         FailureRow{Step::SyncDirectory, "FsyncDir", true}),
                         [](const auto& info) { return info.param.name; });

// The backup is a second name of the previous file (the same file, not a copy), so
// the save file never goes missing; without hard links it is a copy.
TEST_F(SaveFileStoreTest, ThePreviousSaveStaysAsBackupByLinkOrCopy) {
    // Two names with the same inode are one file. 0 stands for a path that stat cannot look at.
    const auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    for (const bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "hard link" : "copy");
        auto s = store();
        ASSERT_TRUE(s.save("Kitchen", first_));
        // Taken before the second save, because afterwards Kitchen.dat names a new file and this
        // inode can be found only under the backup's name.
        const auto firstFile = inode(dir_ / "Kitchen.dat");
        if (!hardLinks)
            files_.failAt = Step::Link;
        ASSERT_TRUE(s.save("Kitchen", second_));
        files_.failAt.reset();
        EXPECT_EQ(bytesOf(dir_ / "Kitchen.dat.bak"), encode(first_));
        EXPECT_EQ(bytesOf(dir_ / "Kitchen.dat"), encode(second_));
        EXPECT_EQ(inode(dir_ / "Kitchen.dat.bak") == firstFile, hardLinks);
        EXPECT_TRUE(noTemporaryFiles());
        // Both rounds use one folder, so each must leave it without a save or the next round's
        // first save would not be a first one.
        fs::remove(dir_ / "Kitchen.dat");
        fs::remove(dir_ / "Kitchen.dat.bak");
    }
}

TEST_F(SaveFileStoreTest, FailingToKeepABackupStillSaves) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    files_.failAt = Step::Link;
    // With the link failing, the copy is the remaining way to keep a backup, and a file cannot be
    // renamed over a directory.
    fs::create_directory(dir_ / "Kitchen.dat.bak");  // neither removed nor replaced
    EXPECT_TRUE(s.save("Kitchen", second_));
    EXPECT_TRUE(logged("could not keep a backup"));
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), second_));
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(SaveFileStoreTest, DamagedFileFallsBackToThePreviousSaveAndIsKept) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    // The second save is what creates the backup, so after the damage first_ is the newest record
    // that can still be read.
    ASSERT_TRUE(s.save("Kitchen", second_));
    overwrite(dir_ / "Kitchen.dat", "not a save file");
    const auto back = s.load("Kitchen");
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameBits(*back, first_));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
    // The text differs from a save from its very start, so the reported offset is 0.
    EXPECT_TRUE(logged("is damaged, at byte 0"));
}

TEST_F(SaveFileStoreTest, DamagedFileWithoutBackupStartsFresh) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    auto bytes = encode(first_);
    // Half of a real encoding stands for a file cut short: it begins correctly and then ends too
    // early. With a single save there is no backup to fall back to.
    bytes.resize(bytes.size() / 2);
    overwrite(dir_ / "Kitchen.dat", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(s.load("Kitchen"));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
    // Setting the file aside frees its name, so the scene counts as never saved.
    EXPECT_EQ(s.presence("Kitchen"), Presence::None);
    // The next save works as on a first visit.
    ASSERT_TRUE(s.save("Kitchen", second_));
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), second_));
}

TEST_F(SaveFileStoreTest, SavingOverADamagedFileKeepsTheGoodBackup) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    // Saving the same record twice leaves first_ in both the save and its backup.
    ASSERT_TRUE(s.save("Kitchen", first_));
    overwrite(dir_ / "Kitchen.dat", "garbage");
    ASSERT_TRUE(s.save("Kitchen", second_));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
    // Had the garbage been kept as the backup in the usual way, it would have replaced the last
    // good copy.
    EXPECT_EQ(bytesOf(dir_ / "Kitchen.dat.bak"), encode(first_));
}

TEST_F(SaveFileStoreTest, OversizedFileIsTreatedAsDamaged) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    // Lowered after the save, so the limit is met only by the load. The file itself is intact; its
    // size alone gets it refused and set aside.
    s.limits.maxInputBytes = 64;
    EXPECT_FALSE(s.load("Kitchen"));
    EXPECT_TRUE(logged("more than the limit of 64"));
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));
}

TEST_F(SaveFileStoreTest, RefusesARecordThatWouldNotReadBack) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    MyLevelData huge(70000, 0, 0, 0, 0);
    const Status result = s.save("Kitchen", huge);
    EXPECT_FALSE(result.ok());
    // The phrase tells this refusal from a failed file operation. The load below shows that the
    // earlier save was left in place.
    EXPECT_NE(result.error().find("would not read back"), std::string::npos);
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), first_));
}

TEST_F(SaveFileStoreTest, OnlyPlainSceneNamesBecomeFiles) {
    auto s = store();
    // Each name goes through the helper and through all three store calls, so a call that forgot
    // the check would show up. presence() answers None for a refused name, not Unknown.
    for (const std::string_view name : {"", ".", "..", "../Kitchen", "a/b", "a\\b", "C:x",
                                        "tab\there", "dot.", "blank ", "bad\xFF"}) {
        EXPECT_FALSE(isPlainSceneName(name)) << name;
        EXPECT_FALSE(s.save(name, first_).ok()) << name;
        EXPECT_FALSE(s.load(name)) << name;
        EXPECT_EQ(s.presence(name), Presence::None) << name;
    }
    // The length is given because a view built from the bare literal would stop at the zero byte
    // and hold just "nul".
    EXPECT_FALSE(isPlainSceneName(std::string_view("nul\0byte", 8)));
    EXPECT_FALSE(isPlainSceneName(std::string(201, 'a')));
    // The bytes C3 BC are one letter in UTF-8, whereas the FF refused above is not valid UTF-8.
    // The literal is split because the "c" that follows is a hex digit and would be taken into the
    // escape.
    for (const std::string_view name : {"Kitchen", "Dining Room",
                                        "K\xC3\xBC"
                                        "che",
                                        "Room.2"})
        EXPECT_TRUE(isPlainSceneName(name)) << name;
    // Not even the folder's lock: a refused name never reaches the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace lantern::save
