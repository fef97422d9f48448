// Coming back to a room: the one-second wait, what is put back and how, and
// saves that no longer fit the room or cannot be read.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "persistence/saver/kitchen_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// build() has already run the saver's first frame, so kOneSecond more frames finish the wait.
// Tests that set up a room without a frame of their own run kOneSecond + 1 instead.
TEST_F(RestoreTest, ARoundTripPutsTheRoomBackAfterOneSecond) {
    build();
    EXPECT_EQ(pot->sortingOrder, 700);  // first visit: |400 - (-300)|
    play();
    saveAndReturn();

    EXPECT_EQ(StateSaverAndLoader::instance.get(), saver);
    EXPECT_TRUE(saver->restoreWaiting());
    EXPECT_THAT(logs(), Contains("State is Loading,..."));
    frames(kOneSecond - 1);
    EXPECT_EQ(parentOf(cup), &shelf->transform());  // still as designed
    EXPECT_TRUE(plate->gameObject().activeSelf());

    frame();
    EXPECT_FALSE(saver->restoreWaiting());
    EXPECT_EQ(parentOf(cup), &table->transform());
    expectNear(cup->transform().localPosition(), {-0.5f, 0.25f, 0});  // z is not restored
    expectNear(cup->transform().localScale(), {0.8f, 0.8f, 1});       // y follows x
    // One above the saved order, on the saved layer, the handle still above.
    EXPECT_EQ(cup->GetLowesetSortingOrder(), 41);
    // The handle was designed 3 above the cup (5 against 2) and keeps that distance: 41 + 3.
    EXPECT_EQ(handle->sortingOrder, 44);
    EXPECT_EQ(handle->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(cup->getComponent<engine::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
    EXPECT_FALSE(plate->gameObject().activeSelf());
    EXPECT_FALSE(plate->isAllowToDrag);
    EXPECT_TRUE(cup->isAllowToDrag);
    expectNear(cameraObject->transform().position(), {2.5f, 0, -10});
    EXPECT_EQ(pot->sortingOrder, 30);  // no first-visit depth on a return
}

// The file holds 3 for the camera; the second visit starts it at x 0, y 1, and ends at 3 with y
// untouched. The cup is in the room but in no list, so it keeps its place and order.
TEST_F(RestoreTest, EmptyListsRestoreOnlyTheCameraX) {
    enter();
    addSaver();
    cameraObject->transform().setPosition({3, 0, -10});
    frame();
    ASSERT_TRUE(saver->SaveTheState());
    enter();
    auto& lonely = prop("Cup", {1, 1, 0}, 9);
    addSaver();
    cameraObject->transform().setPosition({0, 1, -10});
    frames(kOneSecond + 1);
    expectNear(cameraObject->transform().position(), {3, 1, -10});
    expectNear(lonely.transform().position(), {1, 1, 0});
    EXPECT_EQ(lonely.GetLowesetSortingOrder(), 9);
    EXPECT_THAT(logs(), Not(Contains(HasSubstr("saved entries"))));
}

// The crate is not in the list, so the stool's link is saved with parent -1 and the restore
// detaches it. Place and size in the world must survive that: the stool's own scale of 1 becomes
// 2, the scale it had taken from the crate.
TEST_F(RestoreTest, AnObjectWhoseParentIsNotListedComesBackDetachedWhereItWas) {
    auto build = [&] {
        enter();
        auto& crate = object("Crate", {2, 1, 0});
        crate.transform().setLocalScale({2, 2, 1});
        auto& stool = object("Stool", {3, 2, 0}, &crate.transform());
        addSaver().arrayOfAllObjects = {stool.transform()};
        frame();
        return &stool;
    };
    build();
    ASSERT_TRUE(saver->SaveTheState());
    EXPECT_EQ(saved()->arrayOfStructure[0].parentIndex, -1);

    engine::GameObject* stool = build();
    frames(kOneSecond);
    EXPECT_EQ(stool->transform().parent(), nullptr);
    expectNear(stool->transform().position(), {3, 2, 0});
    expectNear(stool->transform().lossyScale(), {2, 2, 1});
}

struct Replay {
    const char* what;
    bool switcherSaved;
    int switcherPresses;
    int changerSaved;
    int changerPresses;
};

class ReplayTest : public SaverTest, public ::testing::WithParamInterface<Replay> {};

// The save is written by hand and has to exist before the saver's first frame. The generator takes
// the saved index directly; the other two get there by presses made on an untouched object.
TEST_P(ReplayTest, PressesAreReplayedFromTheStartingState) {
    save::MyLevelData d(0, 0, 1, 1, 1);
    d.arrayOfGeneratorObjectUsed = {2};
    d.arrayOfSwitcherObjectsUsed = {GetParam().switcherSaved};
    d.arrayOfStateChangerObjectsUsed = {GetParam().changerSaved};
    writeSave(d);

    enter();
    auto& gen = object("Fruit Box").addComponent<FakeGenerator>();
    auto& lamp = object("Lamp").addComponent<FakeSwitcher>();
    auto& radio = object("Radio").addComponent<FakeStateChanger>();
    auto& s = addSaver();
    s.arrayOfGeneratorsObjects = {&gen};
    s.arrayOfSwitcherObjects = {&lamp};
    s.arrayOfStateChangerObjects = {&radio};
    frames(kOneSecond + 1);

    EXPECT_EQ(gen.currentIndexToActive, 2);
    // A saved false means one press and a saved true none, so true is the state an untouched
    // switcher has.
    EXPECT_EQ(lamp.presses, GetParam().switcherPresses);
    EXPECT_EQ(lamp.touchCount, GetParam().switcherSaved);
    EXPECT_EQ(radio.presses, GetParam().changerPresses);
}

// A negative count gives no presses rather than an error. The names become part of the test names,
// so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Counters, ReplayTest,
                         ::testing::Values(Replay{"SwitchedOnThreeLooksOn", false, 1, 3, 3},
                                           Replay{"Untouched", true, 0, 0, 0},
                                           Replay{"NegativeCount", true, 0, -2, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// Saves from before the room's lists changed: the common part is restored.
struct Mismatch {
    const char* what;
    std::size_t savedObjects;
    std::size_t savedLayerNames;
    bool secondRestored;
};

class MismatchTest : public SaverTest, public ::testing::WithParamInterface<Mismatch> {};

// Two props are listed in the room. The number restored is the smallest of that 2 and the lengths
// of the saved arrays: 3 and 3 give 2, 1 and 1 give 1, 2 and 1 give 1.
TEST_P(MismatchTest, OnlyEntriesBothTheFileAndTheRoomHaveAreRestored) {
    const Mismatch& m = GetParam();
    save::MyLevelData d(m.savedObjects, 0, 0, 0, 0);
    for (std::size_t i = 0; i < m.savedObjects; ++i) {
        d.arrayOfPositionsX[i] = 5;
        d.arrayOfLocalScaleX[i] = 1;
        d.arrayOfSortingLayerName[i] = "Default";
        d.arrayOfActiveStatus[i] = true;
    }
    d.arrayOfSortingLayerName.resize(m.savedLayerNames);
    writeSave(d);

    enter();
    auto& a = prop("A", {1, 1, 0});
    auto& b = prop("B", {2, 2, 0});
    addSaver().arrayOfObjectStateToSave = {&a, &b};
    frames(kOneSecond + 1);

    EXPECT_FLOAT_EQ(a.transform().position().x, 5);
    EXPECT_FLOAT_EQ(b.transform().position().x, m.secondRestored ? 5 : 2);
    const std::size_t restored = m.secondRestored ? 2 : 1;
    EXPECT_THAT(logs(), Contains(HasSubstr("restoring the first " + std::to_string(restored))));
}

INSTANTIATE_TEST_SUITE_P(Lengths, MismatchTest,
                         ::testing::Values(Mismatch{"MoreSavedThanListed", 3, 3, true},
                                           Mismatch{"FewerSavedThanListed", 1, 1, false},
                                           Mismatch{"FileArraysDisagree", 2, 1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The links are applied in file order with A, B and C at 0, 1 and 2. {1, 2} puts B under C, so the
// later {2, 1} would close a loop and is refused; with the other three that makes the 4 in the
// log.
TEST_F(RestoreTest, ImpossibleValuesInAReadableSaveAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    save::MyLevelData d(1, 5, 0, 0, 1);
    // Out of the list, out of the list, B under C, C under B (a loop), bad parent.
    d.arrayOfStructure = {{9, -1}, {0, 7}, {1, 2}, {2, 1}, {2, -5}};
    d.arrayOfPositionsX = {nan};
    d.arrayOfLocalScaleX = {1};
    d.arrayOfActiveStatus = {true};
    // Replaying this many presses would take more than two billion calls, so the replay is
    // expected to stop at 1000.
    d.arrayOfStateChangerObjectsUsed = {std::numeric_limits<std::int32_t>::max()};
    d.CameraX = nan;
    writeSave(d);

    enter();
    auto& a = prop("A", {1, 1, 0});
    auto& b = object("B");
    auto& c = object("C");
    auto& radio = object("Radio").addComponent<FakeStateChanger>();
    auto& s = addSaver();
    s.arrayOfObjectStateToSave = {&a};
    s.arrayOfAllObjects = {a.transform(), b.transform(), c.transform()};
    s.arrayOfStateChangerObjects = {&radio};
    frames(kOneSecond + 1);

    EXPECT_EQ(b.transform().parent(), &c.transform());
    EXPECT_EQ(c.transform().parent(), nullptr);
    EXPECT_EQ(a.transform().parent(), nullptr);
    expectNear(a.transform().position(), {1, 1, 0});
    EXPECT_FLOAT_EQ(cameraObject->transform().position().x, 0);
    EXPECT_EQ(radio.presses, 1000);
    EXPECT_THAT(logs(), Contains(HasSubstr("4 saved parent links do not fit the room")));
}

// A readable save may hold what no room can: such values are left unapplied like
// the non-finite ones (orders near the int limits would overflow the depth shift).
TEST_F(RestoreTest, ValuesBeyondAnyRoomAreNotApplied) {
    // placed and sorted are separate because place and depth are judged apart: a prop with an
    // unusable position still takes its saved order, and the other way round. Position and scale
    // stand or fall together, as the giant row shows with its ordinary 0, 0.
    struct Row {
        const char* what;
        float x, y, scale;
        std::int32_t order;
        bool placed, sorted;
    };
    const Row rows[] = {
        {"sane", 2, -1, 0.5f, 300, true, true},
        {"far above", 1, 3e38f, 1, 10, false, true},
        {"far left", -2e5f, 0, 1, 10, false, true},
        {"giant", 0, 0, 1e9f, 10, false, true},
        {"lowest order", 1, 1, 1, std::numeric_limits<std::int32_t>::min(), true, false},
        {"highest order", 1, 1, 1, std::numeric_limits<std::int32_t>::max(), true, false},
    };
    const std::size_t n = std::size(rows);
    save::MyLevelData d(n, 0, 0, 0, 0);
    for (std::size_t i = 0; i < n; ++i) {
        d.arrayOfPositionsX[i] = rows[i].x;
        d.arrayOfPositionsY[i] = rows[i].y;
        d.arrayOfLocalScaleX[i] = rows[i].scale;
        d.arrayOfBaseSortingOrder[i] = rows[i].order;
        d.arrayOfSortingLayerName[i] = "Drag_Layer";
        d.arrayOfActiveStatus[i] = true;
    }
    d.CameraX = 1e30f;
    writeSave(d);

    enter();
    std::vector<Interactable*> props;
    auto& s = addSaver();
    // The list is filled after the saver is added but before the first frame, and its order has to
    // match the rows, since saved entries are matched by index.
    for (const Row& row : rows) {
        props.push_back(&prop(row.what, {0.5f, 0.5f, 0}, 3));
        s.arrayOfObjectStateToSave.emplace_back(props.back());
    }
    frames(kOneSecond + 1);

    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(rows[i].what);
        const engine::Transform& t = props[i]->transform();
        if (rows[i].placed)
            expectNear(t.localPosition(), {rows[i].x, rows[i].y, 0});
        else
            expectNear(t.localPosition(), {0.5f, 0.5f, 0});
        const auto& r = *props[i]->gameObject().getComponent<engine::SpriteRenderer>();
        // A restored order is one above the saved one, 300 giving 301; a refused order leaves both
        // the designed 3 and the designed layer.
        EXPECT_EQ(r.sortingOrder, rows[i].sorted ? rows[i].order + 1 : 3);
        EXPECT_EQ(r.sortingLayerName, rows[i].sorted ? "Drag_Layer" : "Default");
    }
    EXPECT_FLOAT_EQ(cameraObject->transform().position().x, 0);
    EXPECT_THAT(logs(), Contains(HasSubstr("camera x 1e+30 is beyond any room")));
    EXPECT_THAT(logs(), Contains(HasSubstr("sorting order of -2147483648, beyond any room")));
}

// The damaged file is renamed with its bytes intact. As no save is left, the pot gets its
// first-visit depth, nothing waits, and even after two seconds the cup is where it was designed.
TEST_F(RestoreTest, ADamagedSaveIsSetAsideAndTheRoomStartsAsOnAFirstVisit) {
    std::ofstream(dataDir() / "Kitchen.dat", std::ios::binary) << "not a save file";
    build();
    EXPECT_EQ(pot->sortingOrder, 700);
    EXPECT_FALSE(saver->restoreWaiting());
    EXPECT_FALSE(fs::exists(dataDir() / "Kitchen.dat"));
    const auto aside = bytesOf(dataDir() / "Kitchen.dat.damaged");
    EXPECT_EQ(std::string(aside.begin(), aside.end()), "not a save file");
    EXPECT_THAT(logs(), Contains(HasSubstr("starts as on a first visit")));
    EXPECT_THAT(logs(), Not(Contains("State is Loading,...")));
    frames(2 * kOneSecond);
    EXPECT_EQ(parentOf(cup), &shelf->transform());
}

// The file is removed ten frames into the wait, after the saver has found it. The restore reads it
// when the second is over, so it has to cope with finding nothing, and leaves the room as
// designed.
TEST_F(RestoreTest, ASaveThatDisappearsDuringTheWaitRestoresNothing) {
    build();
    play();
    saveAndReturn();
    frames(10);
    fs::remove(dataDir() / "Kitchen.dat");
    frames(kOneSecond);
    EXPECT_EQ(parentOf(cup), &shelf->transform());
    EXPECT_TRUE(plate->gameObject().activeSelf());
    EXPECT_THAT(logs(), Contains(HasSubstr("the save file is gone")));
}

// During the wait the room still looks as designed, so saving it would overwrite what the child
// did. SaveTheState therefore refuses and leaves the bytes alone until the restore has run, then
// works again.
TEST_F(RestoreTest, LeavingBeforeTheRestoreKeepsTheSave) {
    build();
    play();
    saveAndReturn();
    const auto before = bytesOf(dataDir() / "Kitchen.dat");
    frames(10);
    EXPECT_FALSE(saver->SaveTheState());
    EXPECT_EQ(bytesOf(dataDir() / "Kitchen.dat"), before);

    frames(kOneSecond);
    EXPECT_EQ(parentOf(cup), &table->transform());
    EXPECT_TRUE(saver->SaveTheState());
}

}  // namespace
}  // namespace lantern::testing
