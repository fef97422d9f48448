// The table-laying panel: its set-up holds the room still, the menus open one
// at a time, the looks chosen on the preview are carried over to the room's
// table, cloth, plates and chairs by the home button, and closing gives the
// room back.
#include "dining_fixture.h"

#include "platform/anim/tween_manager.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;

class TableLayingTest : public DiningTest {
  protected:
    void open() {
        frame();
        tap({-0.8f, 0, 0});
        frame();  // the panel's set-up runs in the frame after it is shown
    }
    engine::Vec3 cameraAt() { return world.findPath("Main Camera")->transform().position(); }
};

TEST_F(TableLayingTest, OpeningHoldsTheRoomStillAndHomeGivesItBack) {
    open();
    EXPECT_FALSE(panner->enabled());
    EXPECT_FALSE(character->isAllowToDrag);
    EXPECT_FALSE(colliderOn(prop));
    EXPECT_FALSE(colliderOn(room->btnUp));
    EXPECT_EQ(hint->color.a, 0);
    EXPECT_TRUE(activity->btnBack->activeSelf());
    EXPECT_TRUE(activity->btnHome->activeSelf());
    EXPECT_FALSE(activity->characterButton->activeSelf());
    EXPECT_THAT(gridsShown(), ElementsAre(false, false, false, false, true));
    // The camera glides over to the table: 0.1 s of delay, then 1 s.
    run(1.2f);
    EXPECT_NEAR(cameraAt().x, 6.51f, 1e-4);
    EXPECT_EQ(cameraAt().z, -10);

    activity->homeButton();
    EXPECT_FALSE(room->diningRoomActivity->activeSelf());
    EXPECT_THAT(gridsShown(), ElementsAre(false, false, false, false, false));
    EXPECT_FALSE(activity->btnBack->activeSelf());
    EXPECT_FALSE(activity->btnHome->activeSelf());
    EXPECT_TRUE(activity->characterButton->activeSelf());
    EXPECT_TRUE(panner->enabled());
    EXPECT_TRUE(character->isAllowToDrag);
    EXPECT_TRUE(colliderOn(prop));
    EXPECT_EQ(plays("item-select"), 1);
    run(0.5f);
    EXPECT_NEAR(cameraAt().x, 6.51f, 1e-4) << "the camera stays by the table";
}

TEST_F(TableLayingTest, ClosingDuringTheCameraGlideKeepsTheShelfButton) {
    open();
    activity->homeButton();
    run(1.5f);  // the glide ends after the panel closed
    EXPECT_TRUE(activity->characterButton->activeSelf());
}

TEST_F(TableLayingTest, MenusOpenOneAtATimeAndAnyOtherNumberOnlyClicks) {
    open();
    for (int grid = 0; grid < 4; ++grid) {
        activity->changeGrid(grid);
        std::vector<bool> expected(5, false);
        expected[std::size_t(grid)] = true;
        EXPECT_EQ(gridsShown(), expected) << grid;
    }
    for (int other : {-1, 4, 5, 1000}) {
        activity->changeGrid(other);
        EXPECT_THAT(gridsShown(), ElementsAre(false, false, false, true, false)) << other;
    }
    EXPECT_EQ(plays("clickMenu"), 8);
    activity->backButton();
    EXPECT_THAT(gridsShown(), ElementsAre(false, false, false, false, true));
    EXPECT_EQ(plays("item-select"), 1);
}

TEST_F(TableLayingTest, ClosingWithoutAChoiceCopiesThePreviewsStartingLooks) {
    open();
    activity->homeButton();
    EXPECT_EQ(spriteOf(activity->tableOriginal), "table-oak");
    EXPECT_EQ(spriteOf(activity->clothOriginal), "cloth-white");
    for (const auto& plate : activity->platesOriginal)
        EXPECT_EQ(spriteOf(plate), "plate-plain");
    for (const auto& chair : activity->chairsOriginal)
        EXPECT_EQ(spriteOf(chair), "chair-wood");
}

TEST_F(TableLayingTest, ChosenLooksShowOnThePreviewAndGoOverToTheRoom) {
    open();
    activity->changeTable("table-blue");
    activity->changeCloth("cloth-red");
    activity->changePlate("plate-star");
    activity->changeChair("chair-pink");
    EXPECT_EQ(spriteOf(activity->table), "table-blue");
    // Every preview plate shows the set, also the one the room has no plate for.
    for (const auto& plate : activity->plates)
        EXPECT_EQ(spriteOf(plate), "plate-star");
    EXPECT_EQ(spriteOf(activity->tableOriginal), "table-old") << "not before home";

    activity->changeTable("no-such-look");  // only the click
    EXPECT_EQ(spriteOf(activity->table), "table-blue");
    EXPECT_EQ(plays("clickMenu"), 5);

    activity->homeButton();
    EXPECT_EQ(spriteOf(activity->tableOriginal), "table-blue");
    EXPECT_EQ(spriteOf(activity->clothOriginal), "cloth-red");
    for (const auto& plate : activity->platesOriginal)
        EXPECT_EQ(spriteOf(plate), "plate-star");
    for (const auto& chair : activity->chairsOriginal)
        EXPECT_EQ(spriteOf(chair), "chair-pink");
}

}  // namespace
}  // namespace lantern::testing
