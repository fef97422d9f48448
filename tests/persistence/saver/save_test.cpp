// What a save writes, in which order it prepares the room, and what happens
// when it cannot write.
#include <gmock/gmock.h>

#include "persistence/saver/saver_fixture.h"

namespace lantern::testing {
namespace {

using save::serializationInfo;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class SaveTest : public SaverTest {
  protected:
    // A kitchen: a cup on the shelf (with a handle drawn above it), a plate in
    // a locker, a hidden bowl drawn on the character layer, a spoon in a
    // hidden locker, a stool under an unlisted parent.
    void build() {
        enter("Kitchen");
        table = &object("Table", {3, -1, 0});
        shelfObject = &object("Shelf", {-4, 1, 0});
        cup = &prop("Cup", {-4, 1.5f, 0.25f}, 2, &shelfObject->transform());
        sprite(object("Handle", {}, &cup->transform()), 5, "Character_Layer");
        cup->transform().setLocalScale({0.8f, 0.6f, 1});
        plate = &prop("Plate", {3, -0.5f, 0}, 7);
        bowl = &prop("Bowl", {1, 1, 0}, 4);
        bowl->getComponent<engine::SpriteRenderer>()->sortingLayerName = "Character_Layer";
        bowl->gameObject().setActive(false);
        spoon = &prop("Spoon", {2, 2, 0});
        auto& crate = object("Crate");
        stool = &object("Stool", {5, -2, 0}, &crate.transform());

        auto& shelf = object("Character Shelf").addComponent<FakeShelf>();
        shelf.standing.emplace_back(cup);
        shelf.gameObject().setActive(false);  // a closed shelf is switched off
        locker = &object("Cupboard").addComponent<FakeLocker>();
        locker->contents.emplace_back(plate);
        hiddenLocker = &object("Drawer").addComponent<FakeLocker>();
        hiddenLocker->contents.emplace_back(spoon);
        hiddenLocker->gameObject().setActive(false);

        auto& gen = object("Fruit Box").addComponent<FakeGenerator>();
        gen.currentIndexToActive = 3;
        auto& lamp = object("Lamp").addComponent<FakeSwitcher>();
        lamp.touchCount = false;
        auto& tap = object("Tap").addComponent<FakeSwitcher>();
        auto& radio = object("Radio").addComponent<FakeStateChanger>();
        radio.touchCount = 2;

        auto& s = addSaver();
        s.arrayOfObjectStateToSave = {cup, plate, bowl};
        s.arrayOfAllObjects = {table->transform(), shelfObject->transform(), cup->transform(),
                               table->transform(), stool->transform()};
        s.arrayOfGeneratorsObjects = {&gen};
        s.arrayOfSwitcherObjects = {&lamp, &tap};
        s.arrayOfStateChangerObjects = {&radio};
        cameraObject->transform().setPosition({2.5f, 0, -10});
        frame();
    }

    engine::GameObject* table = nullptr;
    engine::GameObject* shelfObject = nullptr;
    engine::GameObject* stool = nullptr;
    Interactable* cup = nullptr;
    Interactable* plate = nullptr;
    Interactable* bowl = nullptr;
    Interactable* spoon = nullptr;
    FakeLocker* locker = nullptr;
    FakeLocker* hiddenLocker = nullptr;
};

TEST_F(SaveTest, WritesTheListedStateAfterClosingTheShelfAndLockingTheLockers) {
    build();
    ASSERT_TRUE(saver->SaveTheState());

    auto d = saved();
    ASSERT_TRUE(d);
    EXPECT_THAT(d->arrayOfPositionsX, ElementsAre(0, 3, 1));
    EXPECT_THAT(d->arrayOfPositionsY, ElementsAre(0.5f, -0.5f, 1));
    EXPECT_THAT(d->arrayOfPositionsZ, ElementsAre(0.25f, 0, 0));
    EXPECT_THAT(d->arrayOfLocalScaleX, ElementsAre(0.8f, 1, 1));
    EXPECT_THAT(d->arrayOfBaseSortingOrder, ElementsAre(2, 7, 4));
    // The bowl is hidden, so nothing of it is drawn: it keeps the layer it has.
    EXPECT_THAT(d->arrayOfSortingLayerName, ElementsAre("Default", "Default", "Character_Layer"));
    // The cup stood on the shelf and the plate lay in the locker.
    EXPECT_THAT(d->arrayOfIsAllowToDrag, ElementsAre(false, false, true));
    EXPECT_THAT(d->arrayOfActiveStatus, ElementsAre(true, true, false));
    EXPECT_THAT(d->arrayOfGeneratorObjectUsed, ElementsAre(3));
    EXPECT_THAT(d->arrayOfSwitcherObjectsUsed, ElementsAre(false, true));
    EXPECT_THAT(d->arrayOfStateChangerObjectsUsed, ElementsAre(2));
    // The table is listed twice and keeps its first index; the stool's parent
    // is not listed.
    EXPECT_THAT(d->arrayOfStructure, ElementsAre(serializationInfo{0, -1}, serializationInfo{1, -1},
                                                 serializationInfo{2, 1}, serializationInfo{0, -1},
                                                 serializationInfo{4, -1}));
    EXPECT_EQ(d->CameraX, 2.5f);

    EXPECT_EQ(locker->locks, 1);
    EXPECT_EQ(hiddenLocker->locks, 0);  // only lockers that are in play
    EXPECT_TRUE(spoon->isAllowToDrag);
}

TEST_F(SaveTest, WritesTheDebugLinesWithThePath) {
    build();
    ASSERT_TRUE(saver->SaveTheState());
    const std::string path = (dataDir() / "Kitchen.dat").string();
    EXPECT_EQ(saver->pathName, path);
    EXPECT_EQ(saver->savingFileName, "Kitchen");
    EXPECT_THAT(logs(), Contains("Saving Path Name = " + path));
    EXPECT_THAT(logs(), Contains("State is Saving,..."));
}

TEST_F(SaveTest, EmptyListsWriteZeroLengthArraysAndTheCameraX) {
    enter();
    addSaver();
    cameraObject->transform().setPosition({-1.75f, 0, -10});
    frame();
    ASSERT_TRUE(saver->SaveTheState());
    auto d = saved();
    ASSERT_TRUE(d);
    save::MyLevelData expected;
    expected.CameraX = -1.75f;
    EXPECT_TRUE(save::sameBits(*d, expected));
}

TEST_F(SaveTest, AFailedWriteKeepsThePreviousSaveAndIsNotReportedAsSuccess) {
    FailingFileSystem files;
    build();
    saver->fileSystem = &files;
    ASSERT_TRUE(saver->SaveTheState());
    const auto before = bytesOf(dataDir() / "Kitchen.dat");

    plate->transform().setLocalPosition({-6, 0, 0});
    files.failWrites = true;
    EXPECT_FALSE(saver->SaveTheState());
    EXPECT_EQ(bytesOf(dataDir() / "Kitchen.dat"), before);
    EXPECT_THAT(logs(), Contains(HasSubstr("failed, previous save kept: injected: no space")));
    EXPECT_EQ(saved()->arrayOfPositionsX[1], 3);
}

TEST_F(SaveTest, ASceneNameThatIsNoPlainFileNameIsNeitherSavedNorRestored) {
    enter("Kitchen:Back");
    auto& cup = prop("Cup", {0, 1, 0});
    addSaver().arrayOfObjectStateToSave = {&cup};
    frame();
    EXPECT_FALSE(saver->SaveTheState());
    EXPECT_TRUE(saver->pathName.empty());
    EXPECT_FALSE(saver->restoreWaiting());
    EXPECT_THAT(logs(), Contains(HasSubstr("not a plain file name")));
    EXPECT_THAT(logs(), Not(Contains(HasSubstr("Saving Path Name"))));
    EXPECT_TRUE(fs::is_empty(dataDir()));
}

}  // namespace
}  // namespace lantern::testing
