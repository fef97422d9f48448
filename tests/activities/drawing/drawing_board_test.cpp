// The board's notepads: taken by their picture in list order, dragged with
// the grip kept, held inside the board's frame, and the camera held still
// meanwhile.
#include <gmock/gmock.h>

#include "activities/drawing/black_board_object.h"
#include "activities/drawing/drawing_types.h"
#include "core/pan_lock.h"
#include "core/room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"

namespace lantern::testing {
namespace {

using ::testing::HasSubstr;

// A 6 × 4 board at (1, 0.5): x from -2 to 4, y from -1.5 to 2.5.
class DrawingBoardTest : public RoomTest {
  protected:
    DrawingBoardTest() {
        resetDrawingClassWideState();
        registerDrawingTypes(types);
        buildRoom();
        board = &object("Board", {1, 0.5f, 0});
        sprite(*board, {6, 4});
        first = &notepad("First", {0, 0, 0}, 1);
        second = &notepad("Second", {0.5f, 0, 0}, 5);  // drawn over the first
        boardComponent = &addConfigured<BlackBoardObject>(*board, [&](BlackBoardObject& b) {
            b.arrayOfNotepads = {*first, *second};
        });
        frame();
    }
    engine::GameObject& notepad(const std::string& name, engine::Vec3 at, int order) {
        engine::GameObject& o = object(name, at, &board->transform());
        sprite(o, {1.6f, 1.2f}, order);
        return o;
    }

    engine::GameObject* board = nullptr;
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
    BlackBoardObject* boardComponent = nullptr;
};

TEST_F(DrawingBoardTest, ANotepadIsHeldInsideTheFrame) {
    EXPECT_FLOAT_EQ(boardComponent->halfWidth(), 3);
    EXPECT_FLOAT_EQ(boardComponent->halfHeight(), 2);
    struct Case {
        const char* where;
        engine::Vec3 finger;
        engine::Vec3 pivot;
    };
    // Taken 0.3 left of its pivot, the notepad keeps that grip.
    const Case cases[] = {
        {"inside", {1.7f, 1, 0}, {2, 1, 0}},
        {"far below", {-0.3f, -20, 0}, {0, -0.9f, 0}},  // 0.6 above the bottom edge
        {"far above", {-0.3f, 20, 0}, {0, 2.5f, 0}},    // on the top edge
        {"far left", {-20, 0, 0}, {-2, 0, 0}},
        {"far right", {20, 0, 0}, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        first->transform().setPosition({0, 0, 0});
        down({-0.3f, 0, 0});  // the first notepad is earlier in the list
        move(c.finger);
        EXPECT_TRUE(PanLock::stop);
        EXPECT_NEAR(pos(*first).x, c.pivot.x, 1e-4);
        EXPECT_NEAR(pos(*first).y, c.pivot.y, 1e-4);
        up();
        EXPECT_FALSE(PanLock::stop);
    }
}

TEST_F(DrawingBoardTest, TheEarlierNotepadInTheListIsTakenWhereTheyOverlap) {
    down({0.4f, 0, 0});  // over both; the second is drawn on top
    move({0.4f, 1, 0});
    up();
    EXPECT_NEAR(pos(*first).y, 1, 1e-4);
    EXPECT_NEAR(pos(*second).y, 0, 1e-4);
    EXPECT_EQ(boardComponent->selectedItem.get(), nullptr);

    // A notepad switched off is not there to be taken.
    first->setActive(false);
    first->transform().setPosition({0, 0, 0});
    down({0.4f, 0, 0});
    move({0.4f, -0.5f, 0});
    up();
    EXPECT_NEAR(pos(*second).y, -0.5f, 1e-4);
}

TEST_F(DrawingBoardTest, APressBesideTheNotepadsMovesNothingAndLeavesTheCameraFree) {
    down({3.5f, 2, 0});
    move({0, 0, 0});
    EXPECT_FALSE(PanLock::stop);
    up();
    EXPECT_EQ(pos(*first), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(pos(*second), (engine::Vec3{0.5f, 0, 0}));
}

TEST_F(DrawingBoardTest, TheBoardsChildrenAreItsNotepadsWhenAskedFor) {
    engine::GameObject& other = object("Other Board", {-5, 0, 0});
    sprite(other, {4, 4});
    engine::GameObject& pad = object("Pad", {-5, 0, 0}, &other.transform());
    sprite(pad, {1, 1});
    auto& b = addConfigured<BlackBoardObject>(other, [&](BlackBoardObject& x) {
        x.getAutoChilds = true;
        x.arrayOfNotepads = {*first};  // replaced by the children
    });
    frame();
    ASSERT_EQ(b.arrayOfNotepads.size(), 1u);
    EXPECT_EQ(b.arrayOfNotepads[0].get(), &pad);
}

TEST_F(DrawingBoardTest, LeavingWhileANotepadIsHeldFreesTheCamera) {
    down({-0.3f, 0, 0});
    ASSERT_TRUE(PanLock::stop);
    world.destroy(*board);
    EXPECT_FALSE(PanLock::stop);
}

TEST_F(DrawingBoardTest, ABoardWithoutPictureOrWithABareNotepadIsRefused) {
    const auto errors = engine::loadSceneText(world, R"({"objects": [
        {"name": "Board", "components": [
            {"type": "BlackBoardObject", "fields": {"arrayOfNotepads": ["Board/Pad", null]}}],
         "children": [{"name": "Pad"}]}
    ]})",
                                              "scenes/Bedroom.json", world.scenes().assets());
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("object \"Board\": component \"BlackBoardObject\": needs a "
                                     "SpriteRenderer"));
    EXPECT_THAT(errors[1], HasSubstr("field \"arrayOfNotepads[0]\": has no SpriteRenderer"));
    EXPECT_THAT(errors[2], HasSubstr("field \"arrayOfNotepads[1]\": is empty"));
}

}  // namespace
}  // namespace lantern::testing
