// Coming back to a room whose save cannot be read just now (an I/O error, no
// permission, no file descriptors left): the child's room is still in the file,
// so it is read again when the restore is due, and never saved over with the
// designed layout the room shows meanwhile.
#include <gmock/gmock.h>

#include "core/item_mover.h"
#include "persistence/saver/kitchen_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class UnreadableSaveTest : public RestoreTest {
  protected:
    // The child played, left, and comes back to a save that cannot be read.
    void returnToAnUnreadableSave() {
        build();
        play();
        ASSERT_TRUE(saver->SaveTheState());
        saved_ = bytesOf(dataDir() / "Kitchen.dat");
        files.readError = "Input/output error";
        build();
    }
    std::vector<char> saved_;
};

TEST_F(UnreadableSaveTest, AnErrorThatPassesWithinTheSecondRestoresAsUsual) {
    returnToAnUnreadableSave();
    EXPECT_THAT(logs(), Contains(HasSubstr("cannot be read now (injected: Input/output error)")));
    EXPECT_TRUE(saver->restoreWaiting());
    frames(10);
    files.readError.reset();
    frames(kOneSecond);
    EXPECT_EQ(parentOf(cup), &table->transform());
    EXPECT_FALSE(plate->gameObject().activeSelf());
    EXPECT_EQ(pot->sortingOrder, 30);  // a return, not a first visit
    EXPECT_EQ(bytesOf(dataDir() / "Kitchen.dat"), saved_);
}

TEST_F(UnreadableSaveTest, ALookAtThePathThatFailsDuringTheWaitDoesNotSkipTheRestore) {
    build();
    play();
    ASSERT_TRUE(saver->SaveTheState());
    build();
    frames(10);
    files.probeError = "Input/output error";
    frames(kOneSecond);
    EXPECT_EQ(parentOf(cup), &table->transform());
}

// Until the child changes the room, leaving it keeps the save that could not be
// read; a prop taken in hand or a switch used makes the room the child's.
TEST_F(UnreadableSaveTest, AnErrorThatLastsKeepsTheSaveUntilTheChildChangesTheRoom) {
    struct Row {
        const char* what;
        std::function<void(FakeSwitcher&)> change;
    };
    const Row rows[] = {
        {"takes a prop",
         [this](FakeSwitcher&) {
             ItemMover::selectedItem = &cup->gameObject();
             frame();
             ItemMover::selectedItem = {};
         }},
        {"presses a switch", [](FakeSwitcher& lamp) { lamp.Press(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        files.readError.reset();
        returnToAnUnreadableSave();
        auto& lamp = object("Lamp").addComponent<FakeSwitcher>();
        saver->arrayOfSwitcherObjects = {&lamp};
        frames(kOneSecond + 1);
        EXPECT_EQ(pot->sortingOrder, 700);  // the room starts as on a first visit
        EXPECT_EQ(parentOf(cup), &shelf->transform());
        EXPECT_THAT(logs(), Contains(HasSubstr("its save is kept until the child changes")));

        EXPECT_FALSE(saver->SaveTheState());
        files.readError.reset();  // readable again, but the room is still the designed one
        frames(5);
        EXPECT_FALSE(saver->SaveTheState());
        EXPECT_THAT(logs(), Contains(HasSubstr("is not saved: its save could not be read")));
        EXPECT_EQ(bytesOf(dataDir() / "Kitchen.dat"), saved_);

        row.change(lamp);
        EXPECT_TRUE(saver->SaveTheState());
        EXPECT_EQ(bytesOf(dataDir() / "Kitchen.dat.bak"), saved_);  // and nothing lost
    }
}

}  // namespace
}  // namespace lantern::testing
