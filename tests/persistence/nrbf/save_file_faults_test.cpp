// Room saves when the files misbehave: a file that cannot be read now is neither set
// aside nor saved over, only regular files are read (a pipe never blocks), nothing is
// written through a link planted at a name the store uses, and a second game on the
// same folder saves nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/store_fixture.h"

namespace lantern::save {
namespace {

namespace fs = std::filesystem;
using FaultTest = test::StoreTest;

TEST_F(FaultTest, ASaveThatCannotBeReadNowIsLeftAloneAndNotSavedOver) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    ASSERT_TRUE(s.save("Kitchen", second_));
    const auto saved = bytesOf(dir_ / "Kitchen.dat");
    files_.readErrors["Kitchen.dat"] = "Input/output error";

    const LoadResult loaded = s.load("Kitchen");
    EXPECT_EQ(loaded.kind, LoadResult::Unreadable);
    EXPECT_NE(loaded.reason.find("Input/output error"), std::string::npos) << loaded.reason;
    // Neither set aside nor replaced by the older backup.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Kitchen.dat", "Kitchen.dat.bak"}));
    EXPECT_FALSE(s.save("Kitchen", first_).ok());
    EXPECT_TRUE(logged("the current save cannot be read now"));
    EXPECT_EQ(bytesOf(dir_ / "Kitchen.dat"), saved);

    files_.readErrors.clear();
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), second_));
}

TEST_F(FaultTest, ABackupThatCannotBeReadNowIsNoFirstVisit) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    ASSERT_TRUE(s.save("Kitchen", second_));
    overwrite(dir_ / "Kitchen.dat", "damaged");
    files_.readErrors["Kitchen.dat.bak"] = "Too many open files";
    EXPECT_EQ(s.load("Kitchen").kind, LoadResult::Unreadable);
    EXPECT_TRUE(fs::exists(dir_ / "Kitchen.dat.damaged"));  // read whole: damaged
    EXPECT_EQ(bytesOf(dir_ / "Kitchen.dat.bak"), encode(first_));
}

TEST_F(FaultTest, APathThatCannotBeLookedAtIsNotAMissingSave) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    files_.probeError = "Input/output error";
    EXPECT_EQ(s.presence("Kitchen"), Presence::Unknown);
    EXPECT_EQ(s.presence("Bathroom"), Presence::Unknown);
}

// What may stand at the save's name besides a save. None is read (a pipe would block
// a plain open until a writer came), none is set aside, and a save replaces the name
// without touching what a link points to; a directory cannot be replaced.
TEST_F(FaultTest, OnlyRegularFilesAreRead) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&, const fs::path& target)> make;
        bool replaceable;
    };
    const Row rows[] = {
        {"pipe",
         [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true},
        {"symbolic link to a save",
         [](const fs::path& p, const fs::path& target) { fs::create_symlink(target, p); }, true},
        {"directory", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, false},
    };
    const fs::path target = dir_ / "elsewhere.dat";
    {
        std::ofstream out(target, std::ios::binary);
        const auto bytes = encode(first_);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const auto targetBytes = bytesOf(target);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path path = dir_ / "Kitchen.dat";
        row.make(path, target);
        auto s = store();
        const LoadResult loaded = s.load("Kitchen");
        EXPECT_EQ(loaded.kind, LoadResult::NoSave);
        EXPECT_FALSE(fs::exists(dir_ / "Kitchen.dat.damaged"));
        EXPECT_TRUE(logged("not a regular file"));
        EXPECT_EQ(s.save("Kitchen", second_).ok(), row.replaceable);
        if (row.replaceable) {
            EXPECT_TRUE(sameBits(*s.load("Kitchen"), second_));
        }
        EXPECT_FALSE(fs::exists(dir_ / "Kitchen.dat.bak"));
        EXPECT_EQ(bytesOf(target), targetBytes);
        EXPECT_TRUE(noTemporaryFiles());
        fs::remove_all(path);
        log_.clear();
    }
}

// Links planted at the names a save writes (the old fixed temporary names and the
// backup) must not lead the save into other files.
TEST_F(FaultTest, NothingIsWrittenThroughALinkAtTheNamesASaveUses) {
    const fs::path victim = dir_ / "victim";
    overwrite(victim, "keep me");
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    fs::create_symlink(victim, dir_ / "Kitchen.dat.tmp");
    fs::create_hard_link(victim, dir_ / "Kitchen.dat.bak.tmp");
    fs::create_symlink(victim, dir_ / "Kitchen.dat.bak");
    ASSERT_TRUE(s.save("Kitchen", second_));
    files_.failAt = test::Step::Link;  // the backup by copy, through a fresh file too
    ASSERT_TRUE(s.save("Kitchen", first_));
    EXPECT_EQ(bytesOf(victim), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), first_));
    EXPECT_EQ(bytesOf(dir_ / "Kitchen.dat.bak"), encode(second_));
}

TEST_F(FaultTest, ASecondGameOnTheSameFolderSavesNothing) {
    auto s = store();
    ASSERT_TRUE(s.save("Kitchen", first_));
    // Another game: the same lock taken through a descriptor of its own, as a second
    // process would.
    releaseSaveFolders();
    std::unique_ptr<HeldLock> other;
    std::string error;
    ASSERT_EQ(PosixFileSystem().lock(dir_ / kSaveLockFileName, other, error), LockOutcome::Held);
    EXPECT_FALSE(s.save("Kitchen", second_).ok());
    EXPECT_FALSE(s.save("Bathroom", second_).ok());
    EXPECT_EQ(count("Another game is saving rooms in"), 1);
    EXPECT_TRUE(sameBits(*s.load("Kitchen"), first_));  // reading is still fine
    EXPECT_FALSE(fs::exists(dir_ / "Bathroom.dat"));

    other.reset();  // the other game ended; this one is restarted
    releaseSaveFolders();
    EXPECT_TRUE(s.save("Kitchen", second_));
}

}  // namespace
}  // namespace lantern::save
