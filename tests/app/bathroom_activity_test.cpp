// The bathroom as shipped: the tap repair played to its end by script, its
// steps and early close, the bedroom panel, the up button, the tub.
#include "activities/bathroom/activities.h"
#include "activities/bathroom/bathroom_activities_drag.h"
#include "activities/bathroom/water_fill.h"
#include "characters/camera_controller.h"
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "platform/anim/particle_system.h"
#include "platform/anim/tween_manager.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/ui/ui_widgets.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

const engine::Vec3 kSlideIn = activities::kSlideInPoint;

class BathroomActivityTest : public RoomPlayTest {
  protected:
    BathroomActivityTest() { load("Bathroom"); }

    activities& controller() { return component<activities>("Main Camera"); }
    bool colliderOn(const std::string& path) {
        return component<engine::Collider2D>(path).enabled();
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    bool buttonsInteractable() {
        return component<engine::Button>("Canvas/Back").interactable &&
               component<engine::Button>("Canvas/Shelf Button").interactable;
    }
    bool buttonsLocked() {
        return !component<engine::Button>("Canvas/Back").interactable &&
               !component<engine::Button>("Canvas/Shelf Button").interactable;
    }
    bool panning() { return component<CameraController>("Main Camera").enabled(); }
    // Every character's drag flag, true when all are draggable, false when
    // none is (a mix fails the test).
    bool charactersDraggable() {
        int draggable = 0, total = 0;
        for (engine::GameObject* c : world.findAllWithTag("Character")) {
            ++total;
            draggable += c->getComponent<CharacterManager>()->isAllowToDrag;
        }
        EXPECT_GT(total, 0);
        EXPECT_TRUE(draggable == 0 || draggable == total) << draggable << " of " << total;
        return draggable == total;
    }
    bool roomTapsOn() {
        bool all = true, none = true;
        for (const auto& o : controller().tapObject) {
            const bool on = o->getComponent<engine::Collider2D>()->enabled();
            all = all && on;
            none = none && !on;
        }
        EXPECT_TRUE(all || none);
        return all;
    }
    engine::Vec3 cameraAt() { return at("Main Camera").transform().position(); }
    float alphaOf(const std::string& path) {
        return component<engine::SpriteRenderer>(path).color.a;
    }

    // The girl off the shelf onto the floor, so the room has a character in it.
    void girlOntoTheFloor() {
        play(
            "wait 1\nclick \"Shelf Button\"\nwait 1\ndown -5.75 -6.2\nmove -5.75 -3 0.2\n"
            "move -7 -2 0.2\nup\nwait 0.8\nclick \"Shelf Button\"\nwait 1");
        ASSERT_EQ(parentOf("Girl"), "none");
    }
    void openRepair() { play("wait 1\ntap \"Broken Tap Spot\"\nwait 1.6"); }
    // The broken tap away and the pipe ready on its shelf.
    void readyThePipe() {
        openRepair();
        play("tap \"Tap Repair/Broken Tap\"\nwait 5.1");
    }
};

TEST_F(BathroomActivityTest, TheRoomHidesTheBannerAndKeepsTheGamesViewShape) {
    std::vector<std::string> ads;
    for (const auto& e : world.events().ofKind("ad"))
        ads.push_back(e.text);
    EXPECT_THAT(ads, ::testing::Contains("engine.bannerIsLoaded -> false"));
    EXPECT_FLOAT_EQ(component<engine::Camera>("Main Camera").aspect(), 1.5f);
    EXPECT_EQ(activities::bathItemsDone, 0);
}

TEST_F(BathroomActivityTest, TheTapRepairPlaysToItsEndAndTheRoomShowsTheMendedTap) {
    ASSERT_TRUE(
        component<engine::ParticleSystem>("Sink/Broken Tap/Broken Tap Particles").isEmitting());
    girlOntoTheFloor();
    playFile("bathroom_tap_repair.txt");

    EXPECT_EQ(activities::bathItemsDone, 3);
    EXPECT_FALSE(shown("Tap Repair"));
    for (const char* piece :
         {"Sink/Mended Tap/Body", "Sink/Mended Tap/Handle", "Sink/Mended Tap/Spout"})
        EXPECT_TRUE(shown(piece)) << piece;
    EXPECT_FALSE(shown("Sink/Broken Tap"));
    EXPECT_FALSE(
        component<engine::ParticleSystem>("Sink/Broken Tap/Broken Tap Particles").isEmitting());
    EXPECT_EQ(plays("task-completed-2: bathroom-ta-da"), 1);
    EXPECT_TRUE(component<engine::ParticleSystem>("task").isPlaying());
    EXPECT_TRUE(charactersDraggable());
    EXPECT_TRUE(buttonsInteractable());
    EXPECT_TRUE(roomTapsOn());
    EXPECT_TRUE(panning());
    // The view stays at the repair; the child pans it back by hand.
    EXPECT_NEAR(cameraAt().x, -3.22f, 1e-4);
    play("sdown 300 300\nsmove 900 300 0.3\nsup");
    EXPECT_LT(cameraAt().x, -3.22f - 4);
    // The repair is done for this visit: its spot is switched off.
    play("tap \"Broken Tap Spot\"\nwait 0.2");
    EXPECT_FALSE(shown("Tap Repair"));
}

TEST_F(BathroomActivityTest, OpeningTheRepairHoldsTheRoomStillAndFlashesTheBrokenTap) {
    girlOntoTheFloor();
    const float x0 = cameraAt().x;
    play("tap \"Broken Tap Spot\"");
    EXPECT_TRUE(shown("Tap Repair"));
    EXPECT_EQ(alphaOf("Hand 2"), 0);
    EXPECT_EQ(alphaOf("Tap Repair/indicator"), 0);
    EXPECT_FALSE(colliderOn("Broken Tap Spot"));
    EXPECT_TRUE(buttonsLocked());
    EXPECT_FALSE(panning());
    EXPECT_FALSE(charactersDraggable());
    EXPECT_FALSE(roomTapsOn());
    EXPECT_FALSE(
        component<CharacterBarController>("Main Camera/Character Shelf").isCharacterPanelOpen);

    auto& broken = component<engine::SpriteRenderer>("Tap Repair/Broken Tap");
    settle(0.45f);
    EXPECT_LT(broken.color.r, 0.9f);  // greying: it flashes
    EXPECT_EQ(cameraAt().x, x0);      // the view waits half a second, then glides
    settle(1.1f);
    EXPECT_EQ(cameraAt(), activities::kTapRepairView);
    EXPECT_TRUE(buttonsLocked());

    // Taking the broken tap away stops the flashing for good.
    play("tap \"Tap Repair/Broken Tap\"");
    EXPECT_EQ(broken.color, (engine::Color{1, 1, 1, 1}));
    settle(1);
    EXPECT_EQ(broken.color, (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(colliderOn("Tap Repair/Broken Tap"));
}

TEST_F(BathroomActivityTest, TheBrokenTapInThePanelIgnoresTapsWhileThePanelIsClosed) {
    const engine::Vec3 where = at("Tap Repair/Broken Tap").transform().position();
    play("wait 1\ndown " + std::to_string(where.x) + " " + std::to_string(where.y + 1) +
         "\nup\nwait 3");
    EXPECT_FALSE(shown("Tap Repair"));
    EXPECT_EQ(at("Tap Repair/Broken Tap").transform().position(), where);
    EXPECT_FALSE(at("Tap Repair/bar").activeSelf());
}

TEST_F(BathroomActivityTest, APartIsMountedTheMomentItEntersTheSpotWhileTheFingerMovesOn) {
    readyThePipe();
    ASSERT_EQ(at("Tap Repair/bar").transform().position(), kSlideIn);
    ASSERT_TRUE(colliderOn("Tap Repair/bar"));
    finger(engine::TouchPhase::Began, kSlideIn);
    EXPECT_EQ(alphaOf("Tap Repair/indicator"), 1);  // the hint shows while it is held
    // On its way across the spot, the finger still moving.
    slide(kSlideIn, {-2.65f, 0.9f, 0}, 12);
    EXPECT_EQ(activities::bathItemsDone, 1);
    EXPECT_FALSE(at("Tap Repair/bar").activeSelf());
    EXPECT_TRUE(shown("Tap Repair/Bar Placed"));
    EXPECT_EQ(alphaOf("Tap Repair/indicator"), 0);
    slide({-2.65f, 0.9f, 0}, {2, -2, 0}, 6);
    finger(engine::TouchPhase::Ended, {2, -2, 0});
    settle(0.1f);
    EXPECT_EQ(activities::bathItemsDone, 1);
    EXPECT_EQ(at("Tap Repair/bar").getComponent<BathroomActivitiesDrag>(), nullptr);
    EXPECT_FALSE(at("Tap Repair/bar").activeSelf());
}

TEST_F(BathroomActivityTest, OnlyThePartWhoseTurnItIsCanBePickedUp) {
    readyThePipe();
    // The handle and the spout wait off the view with their colliders off;
    // a press where they are moves nothing.
    const engine::Vec3 handle = at("Tap Repair/latto").transform().position();
    play("down " + std::to_string(handle.x) + " " + std::to_string(handle.y) +
         "\nmove -2.65 0.9 0.2\nup");
    EXPECT_EQ(at("Tap Repair/latto").transform().position(), handle);
    EXPECT_EQ(activities::bathItemsDone, 0);

    play("drag \"Tap Repair/bar\" -2.65 0.9 0.3");
    // While the handle slides in it cannot be taken either.
    play("wait 1.5");
    const engine::Vec3 sliding = at("Tap Repair/latto").transform().position();
    play("down " + std::to_string(sliding.x) + " " + std::to_string(sliding.y) +
         "\nmove -2.65 0.9 0.1\nup");
    EXPECT_EQ(activities::bathItemsDone, 1);
    play("wait 1.6");
    EXPECT_EQ(at("Tap Repair/latto").transform().position(), kSlideIn);
    play("drag \"Tap Repair/latto\" -2.65 0.9 0.3");
    EXPECT_EQ(activities::bathItemsDone, 2);
    EXPECT_TRUE(shown("Tap Repair/Latto Placed"));
}

TEST_F(BathroomActivityTest, APartLetGoElsewhereSpringsBackWithItsOrderAndTheHintHides) {
    readyThePipe();
    auto& look = component<engine::SpriteRenderer>("Tap Repair/bar");
    const int order = look.sortingOrder;
    finger(engine::TouchPhase::Began, {-5.5f, 0.2f, 0});
    slide({-5.5f, 0.2f, 0}, {-1, -2, 0}, 10);  // past the spot, never in it
    EXPECT_NEAR(at("Tap Repair/bar").transform().position().x, -1.13f, 1e-3);
    look.sortingOrder = 1;  // whatever it was drawn at meanwhile
    finger(engine::TouchPhase::Ended, {-1, -2, 0});
    EXPECT_EQ(at("Tap Repair/bar").transform().position(), kSlideIn);
    EXPECT_EQ(look.sortingOrder, order);
    EXPECT_EQ(alphaOf("Tap Repair/indicator"), 0);
    EXPECT_EQ(activities::bathItemsDone, 0);
}

TEST_F(BathroomActivityTest, ClosingTheRepairEarlyGivesTheRoomBackCharactersIncluded) {
    girlOntoTheFloor();
    readyThePipe();
    ASSERT_FALSE(charactersDraggable());
    play("click \"Tap Repair/Repair Canvas/Close\"");
    EXPECT_FALSE(shown("Tap Repair"));
    EXPECT_TRUE(buttonsInteractable());
    EXPECT_TRUE(panning());
    EXPECT_TRUE(roomTapsOn());
    EXPECT_TRUE(charactersDraggable());
    EXPECT_EQ(cameraAt(), activities::kTapRepairView);  // the view stays
    // The repair keeps where it was and cannot be opened again this visit.
    EXPECT_FALSE(colliderOn("Broken Tap Spot"));
    EXPECT_TRUE(shown("Sink/Broken Tap"));
    play("tap \"Broken Tap Spot\"\nwait 0.2");
    EXPECT_FALSE(shown("Tap Repair"));

    // The girl on the floor can be picked up and carried again.
    const engine::Vec3 girl = at("Girl").transform().position();
    play("drag Girl -4 -1.5 0.3\nwait 0.8");
    EXPECT_GT(at("Girl").transform().position().x, girl.x + 1);
}

TEST_F(BathroomActivityTest, AQuickCloseBeforeTheViewArrivesLeavesTheButtonsWorking) {
    play("wait 1\ntap \"Broken Tap Spot\"\nwait 0.3\nclick \"Tap Repair/Repair Canvas/Close\"");
    settle(2);
    EXPECT_TRUE(buttonsInteractable());
}

TEST_F(BathroomActivityTest, TheBedroomPanelOpensAndClosesAnyNumberOfTimes) {
    girlOntoTheFloor();
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        play("tap \"Doll Bed\"");
        EXPECT_TRUE(shown("Bedroom Panel"));
        EXPECT_FALSE(colliderOn("Doll Bed"));
        EXPECT_FALSE(panning());
        EXPECT_FALSE(charactersDraggable());
        EXPECT_FALSE(roomTapsOn());
        EXPECT_EQ(alphaOf("Hand 2"), 1);  // the repair's hint is left alone
        settle(1.6f);
        EXPECT_EQ(cameraAt(), activities::kBedroomView);
        EXPECT_TRUE(buttonsLocked());
        // Its own play: making the teddy's bed.
        play("tap \"Bedroom Panel/Bed\"\nwait 0.2");
        EXPECT_EQ(component<engine::SpriteRenderer>("Bedroom Panel/Bed").sprite->name,
                  visit == 0 ? "bathroom-bed-pillow" : "bathroom-bed-blanket");
        play("click \"Bedroom Panel/Bedroom Canvas/Close\"");
        EXPECT_FALSE(shown("Bedroom Panel"));
        EXPECT_TRUE(colliderOn("Doll Bed"));
        EXPECT_TRUE(panning());
        EXPECT_TRUE(charactersDraggable());
        EXPECT_TRUE(roomTapsOn());
        EXPECT_TRUE(buttonsInteractable());
    }
}

TEST_F(BathroomActivityTest, OnePanelAtATime) {
    play("wait 1\ntap \"Doll Bed\"");
    ASSERT_TRUE(shown("Bedroom Panel"));
    // The repair's spot lies under the bedroom panel's edge and still takes
    // taps; it opens nothing while a panel is open.
    play("tap \"Broken Tap Spot\"\nwait 2");
    EXPECT_FALSE(shown("Tap Repair"));
    EXPECT_EQ(cameraAt(), activities::kBedroomView);
    EXPECT_TRUE(colliderOn("Broken Tap Spot"));
}

TEST_F(BathroomActivityTest, TheUpButtonLeavesForTheBedroom) {
    play("wait 1\ntap \"Up Button\"");
    EXPECT_EQ(world.scenes().activeSceneName(), "Bedroom");
    EXPECT_EQ(logged("State is Saving,..."), 1) << "the bathroom is kept as a door keeps it";
}

// The back key has asked for the living room; the up button pressed before
// it lands neither saves again nor takes the child elsewhere.
TEST_F(BathroomActivityTest, AfterTheBackKeyTheUpButtonLeavesTheWayOutAlone) {
    play("wait 1\nback\ntap \"Up Button\"\nwait 0.5");
    EXPECT_EQ(world.scenes().activeSceneName(), "LivingRoom");
    EXPECT_EQ(logged("State is Saving,..."), 1);
    for (const auto& e : world.events().ofKind("log"))
        EXPECT_THAT(e.text, ::testing::Not(::testing::HasSubstr("replaces the pending load")));
}

TEST_F(BathroomActivityTest, TheTubFillsWhileItsTapRunsAndItsFrontCoversABather) {
    auto& front = component<engine::SpriteRenderer>("Bathtub/Tub Front");
    play("wait 1");
    EXPECT_EQ(front.sortingOrder, 5);
    play("drag \"Rubber Duck\" -1.6 -3.7 0.3\nwait 0.5");
    ASSERT_EQ(parentOf("Rubber Duck"), "Bathtub/Soak");
    EXPECT_EQ(front.sortingOrder, 9);

    play("tap \"Tub Tap\"\nwait 0.5\ntap \"Tub Tap\"\nwait 3.1");
    EXPECT_FALSE(component<engine::ParticleSystem>("Tap particles").isEmitting());
    EXPECT_NEAR(at("Bathtub/Water").transform().localScale().y, WaterFill::kFullScaleY, 1e-4);
}

}  // namespace
}  // namespace lantern::testing
