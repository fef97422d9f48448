/*
 * Runs a rocket station, built in code, through real world steps and checks its house ad offer,
 * its start button and the rocket's flight. SetUp wires the station to a rocket, a button, a sound
 * and a dialog; tests then send touches through frame() and read the event log, the sprites, the
 * collider and the rocket's position. Time moves only by frame(), 0.05 s a call, so the times in
 * the launch test are frame counts. The GameManager singleton is shared by all tests and reset
 * around each one. A house ad must be set up before the first frame, when the offer is made.
 */
#include "activities/rocket/rocket_station.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/game_manager.h"
#include "services/service_types.h"
#include "services/show_image.h"

namespace lantern {
namespace {

using ::testing::ElementsAre;

constexpr float kDt = 1.0f / 20;
constexpr engine::Vec3 kPad{2, -2, 0};

std::shared_ptr<const engine::Sprite> sprite(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->size = {2, 1};
    return s;
}

class RocketStationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetServiceClassWideState();
        world.scenes().setBuildList({"Menu", "Loading", "Map"});
        engine::GameObject& camera = world.createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
        station = &camera.addComponent<RocketStation>();

        engine::GameObject& rocket = world.createObject("Rocket");
        rocket.transform().setPosition(kPad);
        engine::GameObject& button = world.createObject("Start");
        button.transform().setPosition({-4, -3, 0});
        look = &button.addComponent<engine::SpriteRenderer>();
        look->setSprite(idle);
        collider = &button.addComponent<engine::BoxCollider2D>();
        collider->size = {2, 1};
        // Starts disabled, so a test that finds it enabled after the first frame knows the station
        // did that.
        collider->setEnabled(false);
        engine::GameObject& sound = world.createObject("RocketSound");
        auto& source = sound.addComponent<engine::AudioSource>();
        // Keeps the source from playing by itself at start, which launches() would count as a
        // launch.
        source.playOnAwake = false;
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "countdown";
        clip->length = 12;
        source.clip = clip;

        station->rocket = rocket;
        station->btnStart = button;
        station->btnPressed = pressed;

        engine::GameObject& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        dialog = &world.createObject("Dialog", &canvas.transform());
        // The dialog begins at its hidden place, so it is out of view until the offer brings it
        // in.
        dialog->transform().setLocalPosition(ShowImage::kHiddenPosition);
        dialog->addComponent<engine::Image>();
        offer = &world.createObject("House Ad").addComponent<ShowImage>();
        offer->imageToDisplay = *dialog;
    }
    void TearDown() override { resetServiceClassWideState(); }

    // Call this before the first frame(), since the station makes its offer then. The picture is 4
    // by 4 pixels at four bytes each, hence 64, and the switch is the text "true", not a bool.
    void allowHouseAd() {
        GameManager& gm = GameManager::Instance();
        auto t = std::make_shared<Texture>();
        t->width = t->height = 4;
        t->rgba.assign(64, 255);
        gm.texture = t;
        gm.link = "https://example.test/other";
        gm.boolyesno = "true";
    }
    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput in;
        in.deltaTime = kDt;
        in.touches = std::move(touches);
        world.step(in);
    }
    // Adding 0.5 rounds to the nearest frame. As a float, kDt is slightly more than 0.05, so 10.8
    // / kDt falls just short of 216 and a bare cast would run only 215 frames.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i)
            frame();
    }
    // A tap takes two frames, so it also moves the clock on by 0.1 s. The times in the launch test
    // include this.
    void tapStart() {
        const engine::Vec2 at = world.render().worldToScreen({-4, -3, 0});
        frame({{0, engine::TouchPhase::Began, at}});
        frame({{0, engine::TouchPhase::Ended, at}});
    }
    std::size_t launches() { return world.events().ofKind("audio.play").size(); }
    engine::Vec3 rocketAt() { return station->rocket->transform().position(); }

    engine::World world;
    RocketStation* station = nullptr;
    engine::SpriteRenderer* look = nullptr;
    engine::BoxCollider2D* collider = nullptr;
    engine::GameObject* dialog = nullptr;
    ShowImage* offer = nullptr;
    std::shared_ptr<const engine::Sprite> idle = sprite("start");
    std::shared_ptr<const engine::Sprite> pressed = sprite("start pressed");
};

TEST_F(RocketStationTest, StartSetsTheViewHidesTheBannerAndOffersTheHouseAd) {
    frame();
    EXPECT_FLOAT_EQ(world.render().mainCamera()->aspect(), 1.5f);
    // Collects the texts of the ad events in the order they were logged. ElementsAre wants exactly
    // these three in this order, so an extra ad call fails the test as well.
    EXPECT_THAT(
        [&] {
            std::vector<std::string> out;
            for (auto& e : world.events().ofKind("ad"))
                out.push_back(e.text);
            return out;
        }(),
        // Nothing loaded, nothing hidden; no house ad, so the video is offered.
        ElementsAre("engine.bannerIsLoaded -> false", "engine.isReady video -> true",
                    "engine.show video"));
    EXPECT_TRUE(collider->enabled());
    // This only asks for the scene: no frame runs afterwards, so the load is checked as pending
    // and not as done.
    station->backToLevelSelection();
    EXPECT_TRUE(world.scenes().loadPending());  // scene 2, the map
}

TEST_F(RocketStationTest, ButtonWorksOnlyOnceTheOfferIsOver) {
    allowHouseAd();
    frame();
    ASSERT_TRUE(offer->dialogOpen());
    // The first tap comes while the dialog has only just opened, the second after a second of
    // frames. Neither may launch, whether the dialog is still moving in or already in place.
    tapStart();
    run(1);  // the dialog is in; the game is frozen behind it
    tapStart();
    EXPECT_EQ(launches(), 0u);
    EXPECT_EQ(look->sprite, idle);

    // No frame runs between closing the dialog and the next tap, so the button must work again at
    // once.
    offer->crossbutton();
    tapStart();
    EXPECT_EQ(launches(), 1u);
    EXPECT_EQ(look->sprite, pressed);
    EXPECT_FALSE(collider->enabled());
}

TEST_F(RocketStationTest, LaunchWaitsFliesAndLandsOnThePadItStartedOn) {
    frame();
    // Moved after the station started: the pad stays where it was then.
    station->rocket->transform().setPosition({3, 0, 0.5f});
    tapStart();
    EXPECT_THAT(world.events().ofKind("audio.play").back().text,
                ::testing::HasSubstr("RocketSound"));
    // The first frame and the tap take 0.15 s, so this ends at 10.95 s, shortly before the climb
    // starts at 11.1 s. The second tap brings the clock to 11.05 s, still in the wait.
    run(10.8);
    EXPECT_EQ(rocketAt(), (engine::Vec3{3, 0, 0.5f}));
    tapStart();  // while the launch runs: nothing
    EXPECT_EQ(launches(), 1u);
    // Pressed at 0.1 s: the climb runs from 11.1 s to 14.1 s, y 0 to 5.
    run(1.7);  // 12.75 s
    // At 12.75 s the climb has run 1.65 s of its 3 s, and 1.65 / 3 * 5 = 2.75. Only y changes; x
    // and z keep the values the rocket was moved to.
    EXPECT_NEAR(rocketAt().y, 2.75f, 0.01f);
    EXPECT_FLOAT_EQ(rocketAt().x, 3);
    EXPECT_FLOAT_EQ(rocketAt().z, 0.5f);
    EXPECT_EQ(look->sprite, pressed);
    run(1.3);  // 14.05 s
    // 2.95 s into the climb, 2.95 / 3 * 5 is about 4.92, the last frame before the top.
    EXPECT_NEAR(rocketAt().y, 4.92f, 0.01f);
    run(0.1);
    // At 14.15 s the climb is over and the rocket is back at (2, -2, 0), where it stood on the
    // first frame, not at (3, 0, 0.5), where it was at launch.
    EXPECT_EQ(rocketAt(), kPad);
    EXPECT_EQ(look->sprite, idle);
    EXPECT_TRUE(collider->enabled());

    // A second launch proves that landing has cleared the running state, not just restored the
    // button's look.
    tapStart();
    EXPECT_EQ(launches(), 2u);
}

}  // namespace
}  // namespace lantern
