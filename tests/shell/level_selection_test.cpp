// The town map: the intro pan of the first visit, the place buttons in table
// order, the back key, and the strip the child drags.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/collider2d.h"
#include "shell/level_selection.h"
#include "shell_fixture.h"

namespace lantern::testing {
namespace {

// Six buttons in a row one unit apart at y = 0 (house at x = -3 ... rocket
// at 2), except that dress-up and the robot factory overlap at (10, 0) when
// `overlap` is set. The strip carries them, as the town's map does.
std::string mapScene(bool overlap = false) {
    auto button = [](const char* name, float x, float w = 0.8f) {
        return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" +
               std::to_string(x) +
               R"(, 0]}, "components": [{"type": "BoxCollider2D", "fields": {"size": [)" +
               std::to_string(w) + R"(, 0.8]}}]})";
    };
    return std::string(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [-14.4, 0, -10]},
       "components": [{"type": "Camera"}]},
      {"name": "Map", "components": [
        {"type": "LevelSelection", "fields": {"btnHouse": "Town/House",
          "btnDressup": "Town/DressUp", "btnRobotFactory": "Town/Robots",
          "btnCarsShowRoom": "Town/Cars", "btnGroceryStore": "Town/Grocery",
          "btnRocketStation": "Town/Rocket", "bg": "Sky"}},
        {"type": "SelectionScene"}]},
      {"name": "Sky", "transform": {"position": [0, 0, 1]},
       "components": [{"type": "BoxCollider2D", "fields": {"size": [60, 10]}}]},
      {"name": "Town", "components": [
        {"type": "BoxCollider2D", "fields": {"size": [44, 10]}}, {"type": "levelSelectionDrag"}],
       "children": [)") +
           button("House", -17.4f) + "," + button("DressUp", overlap ? -13.4f : -16.4f, 1.2f) +
           "," + button("Robots", overlap ? -13.0f : -15.4f, 1.2f) + "," + button("Cars", -14.4f) +
           "," + button("Grocery", -13.4f) + "," + button("Rocket", -12.4f) + "]}]}";
}

constexpr float kHouseX = -17.4f;

class LevelSelectionTest : public ShellTest {
  protected:
    engine::Vec3 camera() { return object("Main Camera").transform().position(); }
    bool on(const char* path) { return component<engine::BoxCollider2D>(path).enabled(); }
};

TEST_F(LevelSelectionTest, FirstVisitPansAcrossAndBackWithTheButtonsOff) {
    ASSERT_TRUE(load("2.SelectionScene", mapScene()).empty());
    frame();
    EXPECT_THAT(events("ad"), ::testing::Contains(::testing::HasSubstr("engine.showBanner")));
    EXPECT_FALSE(LevelSelection::firstPlay);
    for (const char* b : {"Town/House", "Town/DressUp", "Town/Rocket", "Sky"})
        EXPECT_FALSE(on(b)) << b;

    run(3);  // tweens start in the first frame
    EXPECT_NEAR(camera().x, 14.37f, 1e-3);
    EXPECT_EQ(camera().z, -10);
    tapAt({kHouseX, 0, 0});  // nothing under the finger reacts during the pan
    EXPECT_EQ(scene(), "2.SelectionScene");
    run(3 - 2 * kDt);
    EXPECT_NEAR(camera().x, -14.4f, 1e-3);
    for (const char* b : {"Town/House", "Town/DressUp", "Town/Rocket"})
        EXPECT_TRUE(on(b)) << b;
    EXPECT_FALSE(on("Sky"));  // only the six buttons come back

    tapAt({kHouseX, 0, 0});
    EXPECT_EQ(scene(), "LivingRoom");
}

// Later visits in the process: no pan, buttons live from the first frame;
// each button leads to its place's number, and the back key to the menu.
TEST_F(LevelSelectionTest, ButtonsLoadTheirPlacesAndTheBackKeyTheMenu) {
    LevelSelection::firstPlay = false;
    const struct {
        float x;
        const char* place;
    } buttons[] = {{-17.4f, "LivingRoom"},  {-16.4f, "DressUp"},      {-15.4f, "RobotFactory"},
                   {-14.4f, "CarShowroom"}, {-13.4f, "GroceryStore"}, {-12.4f, "RocketStation"}};
    for (const auto& b : buttons) {
        ASSERT_TRUE(load("2.SelectionScene", mapScene()).empty());
        frame();
        EXPECT_EQ(camera().x, -14.4f);
        tapAt({b.x, 0, 0});
        EXPECT_EQ(scene(), b.place);
    }
    ASSERT_TRUE(load("2.SelectionScene", mapScene()).empty());
    back();
    EXPECT_EQ(scene(), "1.MainScene");
}

TEST_F(LevelSelectionTest, OverlappingButtonsLoadTheEarlierRowOfTheTable) {
    LevelSelection::firstPlay = false;
    ASSERT_TRUE(load("2.SelectionScene", mapScene(true)).empty());
    frame();
    tapAt({-13.2f, 0, 0});  // dress-up (third row) and robot factory (second row)
    EXPECT_EQ(scene(), "RobotFactory");
}

// An ad's card over the map takes the taps, not the buildings beneath it.
TEST_F(LevelSelectionTest, TapsOnTheUiNeverEnterABuilding) {
    LevelSelection::firstPlay = false;
    ASSERT_TRUE(load("2.SelectionScene",
                     replaced(mapScene(), R"({"name": "Sky")", R"({"name": "Card", "components": [
                       {"type": "Canvas"}], "children": [{"name": "Backdrop", "transform":
                       {"position": [600, 400]}, "components": [{"type": "Image",
                       "fields": {"size": [1200, 800]}}]}]},
                       {"name": "Sky")"))
                    .empty());
    frame();
    tapAt({kHouseX, 0, 0});
    EXPECT_EQ(scene(), "2.SelectionScene");
    object("Card").setActive(false);
    tapAt({kHouseX, 0, 0});
    EXPECT_EQ(scene(), "LivingRoom");
}

TEST_F(LevelSelectionTest, TheStripFollowsTheFingerWithinItsLimits) {
    LevelSelection::firstPlay = false;
    const struct {
        float dragBy;
        float x;
    } cases[] = {{-5, -5}, {8, 0}, {-100, -28.79f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(load("2.SelectionScene", mapScene()).empty());
        frame();
        // Pressed between the buttons, on the strip itself.
        const engine::Vec2 from = world.render().worldToScreen({-19, 3, 0});
        const engine::Vec2 to = world.render().worldToScreen({-19 + c.dragBy, 4.5f, 0});
        touch(engine::TouchPhase::Began, from);
        touch(engine::TouchPhase::Moved, to);
        const engine::Vec3 at = object("Town").transform().position();
        EXPECT_NEAR(at.x, c.x, 1e-3) << c.dragBy;
        EXPECT_EQ(at.y, 0);
        EXPECT_EQ(at.z, 0);
        touch(engine::TouchPhase::Ended, to);
        EXPECT_EQ(scene(), "2.SelectionScene");
    }
}

}  // namespace
}  // namespace lantern::testing
