// Rooms with mistakes in them load with the mistakes named, or play on with
// the broken parts left alone; they never bring the game down.
#include <gmock/gmock.h>

#include "characters/panned_room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SceneErrorsTest : public PannedRoomTest {
  protected:
    // Loads into the world the rest of the fixture works on, so a test can look up objects with
    // world.find() or drive them right after the call. The JSON itself comes from the argument.
    engine::LoadErrors load(const std::string& text) {
        return engine::loadSceneText(world, text, "scenes/Broken.json", world.scenes().assets());
    }
};

TEST_F(SceneErrorsTest, AnAreaListThatNamesAnObjectWithoutColliderIsALoadError) {
    // Shelf carries PlacingObjectData but no collider, and Cup lists it by name, so that entry
    // cannot be resolved and the load is rejected as a whole.
    const auto errors = load(R"({"objects": [
        {"name": "Shelf", "components": [{"type": "PlacingObjectData"}]},
        {"name": "Cup", "components": [
            {"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
            {"type": "Interactable", "fields": {"arrayOfAreasToCollideWith": ["Shelf"]}}]}
    ]})");
    // Stops here on a wrong count, because errors[0] below would read past the end of an empty
    // list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Cup"));
    EXPECT_THAT(errors[0], HasSubstr("arrayOfAreasToCollideWith"));
    EXPECT_THAT(errors[0], HasSubstr("Shelf"));
    EXPECT_EQ(world.find("Cup"), nullptr);  // nothing of the file was kept
}

TEST_F(SceneErrorsTest, BrokenPiecesAreNamedAndTheRestPlaysOn) {
    // Unlike the Shelf of the test above, Crate has a collider, so Cup's entry resolves and
    // loading succeeds. It has no PlacingObjectData, so the mistake ends up in the log instead of
    // the load errors.
    const auto errors = load(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "fields": {"orthographicSize": 4}},
                        {"type": "CameraController"}]},
        {"name": "Game", "components": [{"type": "MainScript"},
                                        {"type": "ItemMover", "fields": {"interactableLayer": 256}}]},
        {"name": "Floor", "tag": "Ground", "transform": {"position": [0, -3]},
         "components": [{"type": "BoxCollider2D", "fields": {"size": [20, 1]}}]},
        {"name": "Crate", "transform": {"position": [3, 0]},
         "components": [{"type": "BoxCollider2D"}]},
        {"name": "Shelf", "transform": {"position": [-3, 1]},
         "components": [{"type": "PlacingObjectData", "fields": {"isAutoGet": true}}],
         "children": [{"name": "Point"}]},
        {"name": "Ghost", "components": [{"type": "BoxCollider2D"}, {"type": "Interactable"}]},
        {"name": "Cup", "transform": {"position": [0, -3]}, "components": [
            {"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
            {"type": "Interactable", "fields": {"arrayOfAreasToCollideWith": ["Crate"]}}]}
    ]})");
    ASSERT_THAT(errors, IsEmpty());
    frame();
    const auto lines = logs();
    EXPECT_THAT(lines, Contains(HasSubstr("Game: MainScript has no bgTransform")));
    EXPECT_THAT(lines, Contains(HasSubstr("Main Camera: CameraController finds no background")));
    EXPECT_THAT(lines, Contains(HasSubstr("Shelf: PlacingObjectData has no 2D collider")));
    EXPECT_THAT(lines, Contains(HasSubstr("Ghost: Interactable has no SpriteRenderer")));
    EXPECT_THAT(lines, Contains(HasSubstr("Cup: arrayOfAreasToCollideWith item 0 (Crate) is not "
                                          "a placement area")));

    // The cup still drags and, let go over the crate, falls to the floor.
    down({0, -3, 0});
    move({3, 0, 0});
    up();
    settle();
    // The 20-wide floor spans x from -10 to 10 and so lies under the release point at x = 3. The
    // cup keeps that x and rests at y = -3, the floor's centre, not its top edge at -2.5.
    EXPECT_NEAR(world.find("Cup")->transform().position().x, 3, 1e-4);
    EXPECT_NEAR(world.find("Cup")->transform().position().y, -3, 1e-4);
    // The ghost is never picked, and the camera never moved.
    down({0, 0, 0});
    // Ghost is given no transform, so it sits at the origin, right under this press; the cup is at
    // (3, -3) by now.
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_FLOAT_EQ(world.find("Main Camera")->transform().position().x, 0);
}

TEST_F(SceneErrorsTest, LeavingTheRoomMidDragDoesNotLockTheNextRoomsCamera) {
    buildRoom();
    prop("Cup", {0, -3, 0});
    frame();
    down({0, -3, 0});
    // Proves that the press started a drag; otherwise the last check could pass without testing
    // anything. No up() follows, so clearing the scene has to reset this class-wide flag by
    // itself.
    ASSERT_TRUE(CameraController::stop);
    world.clearScene();
    EXPECT_FALSE(CameraController::stop);
}

}  // namespace
}  // namespace lantern::testing
