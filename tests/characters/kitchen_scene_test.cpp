// The kitchen as shipped in content/: it loads cleanly and a scripted visit
// plays out as a child would see it.
#include <gmock/gmock.h>

#include "characters/panned_room_fixture.h"
#include "platform/io/scene_manager.h"
#include "platform/io/script.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// Loads the real scene from the content directory and plays one long script against it, frame by
// frame, before anything is checked. The checks then look at the final state: where things hang in
// the hierarchy, where the camera stands, what was played and what was logged. Steps of the script
// build on earlier ones, since a drag needs its target within the view that the last pan left.
class KitchenSceneTest : public PannedRoomTest {
  protected:
    // The base constructor has already registered the component types, which loading needs. EXPECT
    // is used because ASSERT returns from the function and can't be used in a constructor.
    KitchenSceneTest() {
        engine::SceneManager& scenes = world.scenes();
        EXPECT_THAT(scenes.setContentDirectory(LANTERN_CONTENT_DIR), IsEmpty());
        EXPECT_THAT(scenes.loadNow("Kitchen"), IsEmpty());
    }
    // A failed ASSERT leaves only this function, so the caller's checks still run after a broken
    // script. Input is asked for one frame at a time, with the world as it is then, and each frame
    // is stepped before the next is asked for.
    void play(const std::string& text) {
        engine::ParsedScript script = engine::parseScript(text);
        ASSERT_TRUE(script.ok()) << script.error;
        engine::ScriptPlayer player(script.commands, kDt);
        while (!player.finished()) {
            engine::FrameInput f;
            f.deltaTime = kDt;
            std::string error;
            ASSERT_TRUE(player.nextFrame(world, f, error)) << error;
            world.step(f);
        }
    }
    // `name` must lead to an existing object; "none" stands for an object at the root.
    std::string parentPath(const std::string& name) {
        const engine::Transform* p = world.findPath(name)->transform().parent();
        return p ? world.pathOf(p->gameObject()) : "none";
    }
};

TEST_F(KitchenSceneTest, AVisitPlaysOut) {
    // Class-wide state set up by the scene itself.
    ASSERT_NE(MainScript::instance.get(), nullptr);
    ASSERT_NE(ItemMover::instance.get(), nullptr);
    ASSERT_NE(CameraController::instance.get(), nullptr);
    EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 5);

    play(R"(
        wait 0.1
        drag Cup 0.5 -0.6          # onto the table
        wait 1
        drag Pan 4.5 0             # onto the hob: it sizzles
        wait 1
        drag Apple -1.5 -0.6       # onto the table
        wait 1
        sdown 200 750              # pan to the left end of the room
        smove 800 750 0.5
        sup
        wait 0.2
        drag Fridge -11 -3         # the fridge stays; the finger pans the room
        wait 0.5
        sdown 1100 750             # pan right, past the middle
        smove 100 750 1
        sup
        wait 0.2
        drag Apple 9 0.1           # onto the tray on the counter
        wait 1
        drag Cup 12.3 -1.3         # into the dishwasher: washed, back on the shelf
        wait 1
        drag Tray 1.5 -0.6         # the tray, apple and all, onto the table
        wait 1
    )");

    // The full path is part of the check: it can only be found if the pan really hangs below the
    // burner.
    EXPECT_EQ(parentPath("Stove/Hob/Burner/Pan"), "Stove/Hob/Burner");
    auto* hob = world.findPath("Stove/Hob")->getComponent<PlacingObjectData>();
    ASSERT_NE(hob->myAudioSource.get(), nullptr);
    EXPECT_TRUE(hob->myAudioSource->isPlaying());

    EXPECT_EQ(parentPath("Shelf/Point 1/Cup"), "Shelf/Point 1");
    // Full size again, so the shrinking and growing around the wash is over.
    EXPECT_EQ(world.findPath("Shelf/Point 1/Cup")->transform().localScale(),
              (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(parentPath("Table/Top/Point 3/Tray"), "Table/Top/Point 3");
    // The apple was never dragged to the table; it came along as a child of the tray.
    EXPECT_EQ(parentPath("Table/Top/Point 3/Tray/Top/Left/Apple"),
              "Table/Top/Point 3/Tray/Top/Left");
    EXPECT_EQ(world.findPath("Fridge")->transform().position(), (engine::Vec3{-13, -4, 0}));

    const engine::Vec3 cam = world.findPath("Main Camera")->transform().position();
    EXPECT_NEAR(cam.x, 5, 1e-3);
    EXPECT_EQ(cam.z, -10);

    EXPECT_THAT(played(), Contains("Sounds/Effects: kitchen-cup-tap"));
    EXPECT_THAT(played(), Contains("Sounds/Effects: kitchen-table-knock"));
    EXPECT_THAT(played(), Contains("Sounds/Effects: kitchen-whoosh"));
    // Any other line fails the test, so a new log message during the visit has to be added here if
    // it is intended.
    for (const std::string& line : logs())
        EXPECT_THAT(line, ::testing::AnyOf(::testing::StartsWith("Object is dragged"),
                                           ::testing::StartsWith("We raycasted")));
}

}  // namespace
}  // namespace lantern::testing
