// The shipped rocket-station scene: it loads, offers the house ad, and the
// dialog's buttons and the start button work by pointer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "activities/rocket/rocket_types.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/render/render.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"
#include "services/game_manager.h"
#include "services/service_types.h"
#include "services/show_image.h"

namespace lantern {
namespace {

using ::testing::HasSubstr;

class RocketSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The singleton state is cleared first, then the component types are registered, and only
        // then does the world get the registry and the content folder. A scene's components are
        // created from their type names, so loading must come after all of this.
        resetServiceClassWideState();
        engine::registerEngineTypes(types);
        registerServiceTypes(types);
        registerRocketTypes(types);
        world.setTypeRegistry(&types);
        // The messages returned cover the whole content folder. Only those that name rocket.json
        // fail the test; messages about other scenes are ignored.
        for (const std::string& e : world.scenes().setContentDirectory(LANTERN_CONTENT_DIR))
            EXPECT_THAT(e, ::testing::Not(HasSubstr("rocket.json")));
    }
    void TearDown() override { resetServiceClassWideState(); }

    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput in;
        in.deltaTime = 1.0f / 20;
        in.touches = std::move(touches);
        world.step(in);
    }
    void tap(engine::Vec2 screen) {
        frame({{0, engine::TouchPhase::Began, screen}});
        frame({{0, engine::TouchPhase::Ended, screen}});
    }
    // The scene must be loaded before this is called, as the object found by name is used without
    // a null check.
    engine::Vec2 startButtonOnScreen() {
        return world.render().worldToScreen(world.find("Start Button")->transform().position());
    }
    // Counts every sound played since the world was made, so the figures in a test add up and do
    // not start again after each tap.
    std::size_t launches() { return world.events().ofKind("audio.play").size(); }

    // Declared before the world so that it is destroyed after it, since the world keeps a pointer
    // to it.
    engine::TypeRegistry types;
    engine::World world;
};

TEST_F(RocketSceneTest, HouseAdClosedByItsButtonThenTheRocketLaunches) {
    GameManager& gm = GameManager::Instance();
    auto picture = std::make_shared<Texture>();
    picture->width = picture->height = 2;
    // Two by two pixels at four bytes each make 16 bytes, all 255, which is opaque white.
    picture->rgba.assign(16, 255);
    gm.texture = picture;
    gm.link = "https://example.test/other";
    gm.boolyesno = "true";
    ASSERT_TRUE(world.scenes().loadNow("RocketStation").empty());
    // Twenty frames of 1/20 s make one second, enough for the offer to open and stop the game
    // clock.
    for (int i = 0; i < 20; ++i)
        frame();
    ASSERT_EQ(world.time().timeScale(), 0);
    // The button is on screen but the dialog has frozen the game, so this tap must not launch. The
    // same tap after closing the dialog does.
    tap(startButtonOnScreen());
    EXPECT_EQ(launches(), 0u);

    tap({950, 620});  // the dialog's close button, over the frozen game
    EXPECT_EQ(world.time().timeScale(), 1);
    EXPECT_FALSE(world.findObjectOfType<ShowImage>()->dialogOpen());
    tap(startButtonOnScreen());
    ASSERT_EQ(launches(), 1u);
    EXPECT_THAT(world.events().ofKind("audio.play").front().text,
                HasSubstr("RocketSound: rocket-launch"));
}

TEST_F(RocketSceneTest, WithoutAnOfferTheButtonWorksAtOnceAndBackLeaves) {
    ASSERT_TRUE(world.scenes().loadNow("RocketStation").empty());
    // Makes the map number 2 in the list. The last check then recognises it by the file name in
    // the newest log line.
    world.scenes().setBuildList({"Menu", "Loading", "Map"});
    frame();
    tap(startButtonOnScreen());
    EXPECT_EQ(launches(), 1u);
    frame({{0, engine::TouchPhase::Began, {70, 730}}});
    frame({{0, engine::TouchPhase::Ended, {70, 730}}});  // clicks; the map loads after the frame
    EXPECT_THAT(world.events().ofKind("log").back().text, HasSubstr("scenes/Map.json"));
}

}  // namespace
}  // namespace lantern
