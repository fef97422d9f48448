// Choosing a robot and building it: which parts and slots show, the buttons'
// looks, parts snapping onto their slots in the drag step that brings them
// into the assembly area, and parts let go elsewhere.
#include "robot_fixture.h"

namespace lantern::testing {
namespace {

using engine::TouchPhase;
using engine::Vec3;

// The assembly area runs from x -1.37 to 1.02 and from y -1.39 to 1.38, as the last checks on its
// edges show, so this point is well inside. The next one has the same y and leaves the area by x
// alone, since -3 is left of -1.37.
constexpr Vec3 kInsideArea{0.3f, 0.2f, 0};
constexpr Vec3 kOutsideArea{-3, 0.2f, 0};

// The button must carry an Image, because the pointer is followed without a check. The fixture
// gives one to each robot button.
engine::Image& imageOf(const engine::Ref<engine::GameObject>& button) {
    return *button->getComponent<engine::Image>();
}

// Gives one flag per slot in child order. It reads activeSelf, so a slot's own flag is reported
// even if its parent is inactive.
std::vector<bool> slotsShown(const engine::Ref<engine::GameObject>& assembly) {
    std::vector<bool> out;
    for (engine::Transform* slot : assembly->transform().children())
        out.push_back(slot->gameObject().activeSelf());
    return out;
}

TEST_F(RobotFactoryTest, OnlyTheChosenRobotShowsItsPartsSlotsAndChosenButton) {
    frame();
    // Robot 1 goes first so that the second choice has something to undo. The fixture creates
    // parts and slots inactive, and without this call the checks that robot 1 is hidden would pass
    // with nothing having been hidden.
    factory->selection(1);
    factory->selection(0);
    EXPECT_EQ(factory->robotSelected, 0);
    EXPECT_TRUE(shown(*factory->robotParts[0]));
    EXPECT_FALSE(shown(*factory->robotParts[1]));
    EXPECT_THAT(slotsShown(factory->alreadyPlacedRobots[0]), ::testing::Each(true));
    EXPECT_THAT(slotsShown(factory->alreadyPlacedRobots[1]), ::testing::Each(false));
    EXPECT_EQ(imageOf(factory->robots[0]).sprite, selectedLook);
    // The earlier choice's button goes back to the plain look.
    EXPECT_EQ(imageOf(factory->robots[1]).sprite, plainLook);

    // The robot chosen again stays, with its slots and parts; the sound plays.
    factory->selection(0);
    EXPECT_TRUE(shown(*factory->robotParts[0]));
    EXPECT_THAT(slotsShown(factory->alreadyPlacedRobots[0]), ::testing::Each(true));
    EXPECT_EQ(imageOf(factory->robots[0]).sprite, selectedLook);
    // One sound per call so far, for the choices 1, 0 and 0 again, so repeating the current choice
    // still counts.
    EXPECT_EQ(plays("item-select"), 3);

    // A number that is no robot changes nothing.
    factory->selection(2);
    // With two robots the valid numbers are 0 and 1, so 2 and -1 are the nearest ones past each
    // end. The sound count staying at 3 shows that neither call got as far as playing it.
    factory->selection(-1);
    EXPECT_EQ(factory->robotSelected, 0);
    EXPECT_TRUE(shown(*factory->robotParts[0]));
    EXPECT_EQ(plays("item-select"), 3);
}

TEST_F(RobotFactoryTest, APartSnapsOntoItsSlotInTheDragStepThatBringsItIntoTheArea) {
    frame();
    factory->selection(0);
    // The head starts at (-4, 2), outside the area, so picking it up cannot mount it yet.
    touch(TouchPhase::Began, head->transform().position());
    EXPECT_FALSE(panner->enabled()) << "no panning while a part is held";
    EXPECT_EQ(rendererOf(*head).sortingLayerName, "UI_Layer");
    EXPECT_EQ(rendererOf(*head).sortingOrder, 5);
    EXPECT_EQ(plays("Drag"), 1);

    touch(TouchPhase::Moved, kInsideArea);
    // Mounted in this very step, finger still down.
    EXPECT_EQ(head->transform().position(), kHeadSlot);
    EXPECT_TRUE(panner->enabled());
    EXPECT_EQ(plays("task-completed-1"), 1);

    // The finger goes on to a point outside the area and lifts there. A part that could still be
    // dragged would follow it or go back to its start. The head does neither, as mounting removed
    // both its RobotDrag and its collider.
    touch(TouchPhase::Moved, {3, 3, 0});
    touch(TouchPhase::Ended, {3, 3, 0});
    EXPECT_EQ(head->transform().position(), kHeadSlot);
    EXPECT_EQ(head->getComponent<RobotDrag>(), nullptr);
    EXPECT_EQ(head->getComponent<engine::Collider2D>(), nullptr);
    // It keeps the held look, and stays with its robot's parts.
    EXPECT_EQ(rendererOf(*head).sortingLayerName, "UI_Layer");
    EXPECT_EQ(rendererOf(*head).sortingOrder, 5);
    factory->selection(1);
    // This asks for activeInHierarchy because the head's own flag is not what hides it: choosing
    // robot 1 switches off the parent object that holds robot 0's parts.
    EXPECT_FALSE(head->activeInHierarchy());
}

TEST_F(RobotFactoryTest, APartOfSeveralSpritesLetGoOutsideGoesBackWithItsFirstSpritesOrder) {
    frame();
    factory->selection(0);
    const Vec3 start = arms->transform().position();
    touch(TouchPhase::Began, start);
    for (engine::Transform* arm : arms->transform().children()) {
        EXPECT_EQ(rendererOf(arm->gameObject()).sortingLayerName, "UI_Layer");
        EXPECT_EQ(rendererOf(arm->gameObject()).sortingOrder, 5);
    }
    touch(TouchPhase::Moved, kOutsideArea);
    // The touch goes from world to screen and back, so the dragged position is compared with a
    // tolerance. After the release the part must be at its start exactly.
    EXPECT_NEAR(arms->transform().position().x, kOutsideArea.x, 1e-4);
    touch(TouchPhase::Ended, kOutsideArea);
    EXPECT_EQ(arms->transform().position(), start);
    EXPECT_TRUE(panner->enabled());
    for (engine::Transform* arm : arms->transform().children()) {
        EXPECT_EQ(rendererOf(arm->gameObject()).sortingLayerName, "Default");
        // The left arm began with order 7 and the right one with 9. Both end at 7, so the right
        // arm does not get its own order back.
        EXPECT_EQ(rendererOf(arm->gameObject()).sortingOrder, 7) << "the first sprite's order";
    }
    EXPECT_EQ(plays("task-completed-1"), 0);
    ASSERT_NE(arms->getComponent<RobotDrag>(), nullptr);

    // Picked up again, it reaches its own slot.
    touch(TouchPhase::Began, start);
    touch(TouchPhase::Moved, kInsideArea);
    touch(TouchPhase::Ended, kInsideArea);
    EXPECT_EQ(arms->transform().position(), kArmsSlot);
}

TEST_F(RobotFactoryTest, APartWithNoSlotTagPlaysSuccessEveryStepInsideAndNeverMounts) {
    frame();
    factory->selection(0);
    const Vec3 start = wheel->transform().position();
    int moves = 0;
    ASSERT_NE(wheel->getComponent<RobotDrag>(), nullptr);
    // The handler counts through a reference to a local variable, so no move may be raised after
    // this test body returns.
    wheel->getComponent<RobotDrag>()->ActionMoveEvent.subscribe([&] { ++moves; });
    touch(TouchPhase::Began, start);
    touch(TouchPhase::Moved, kInsideArea);
    touch(TouchPhase::Moved, {0.4f, 0.3f, 0});
    touch(TouchPhase::Moved, {0.5f, 0.4f, 0});
    // Three moved steps, all inside the area, give three success sounds, where a part that mounts
    // gives one. The release adds no move event, so the count below is also 3.
    EXPECT_EQ(plays("task-completed-1"), 3);
    touch(TouchPhase::Ended, {0.5f, 0.4f, 0});
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(wheel->transform().position(), start);
    EXPECT_NE(wheel->getComponent<RobotDrag>(), nullptr);
    EXPECT_NE(wheel->getComponent<engine::Collider2D>(), nullptr);
}

TEST_F(RobotFactoryTest, TheAreaIsStrictlyInsideItsEdges) {
    const ActivityRect& area = RobotDrag::kAssemblyArea;
    EXPECT_TRUE(area.containsStrictly({-1.36f, 1.37f, 0}));
    // Each point lies exactly on one edge and has 0, well inside, for its other coordinate, so a
    // failure tells which of the four edges was counted as inside.
    for (Vec3 edge : {Vec3{-1.37f, 0, 0}, Vec3{1.02f, 0, 0}, Vec3{0, -1.39f, 0}, Vec3{0, 1.38f, 0}})
        EXPECT_FALSE(area.containsStrictly(edge)) << edge.x << ", " << edge.y;
}

TEST_F(RobotFactoryTest, ThePartsOfARobotNotChosenCannotBePickedUp) {
    frame();
    factory->selection(1);
    // The head's parent is inactive here, yet its position can still be read and touched. With no
    // pick-up sound and RobotDrag still present, the whole gesture went past it.
    touch(TouchPhase::Began, head->transform().position());
    touch(TouchPhase::Moved, kInsideArea);
    touch(TouchPhase::Ended, kInsideArea);
    EXPECT_EQ(plays("Drag"), 0);
    EXPECT_NE(head->getComponent<RobotDrag>(), nullptr);
}

}  // namespace
}  // namespace lantern::testing
