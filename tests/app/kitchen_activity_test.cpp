// The kitchen's hot dog as shipped: played to its end by script, the drag
// orders and the flashing of its pieces, the pour, the fridge held still
// while it runs; the stove and the helmet's hook in the room.
#include "activities/kitchen/kitchen_activities.h"
#include "activities/kitchen/kitchen_activities_drag.h"
#include "characters/camera_controller.h"
#include "characters/character_manager.h"
#include "core/locker_object.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

// piece() joins names to this path, and whether the panel is shown tells whether the activity is
// open.
constexpr const char* kPanel = "KitchenRoom/Hot Dog Panel";

// The tests follow the activity through the static counter kitchenItemsDone: 0 in a new room, 2
// once bun and sausage are on, 3 when the first bottle starts to pour and 4 at the end. Scripts
// play whole gestures; finger(), slide() and settle() are used where a test must look at the
// pieces in the middle of one.
class KitchenActivityTest : public RoomPlayTest {
  protected:
    KitchenActivityTest() { load("Kitchen"); }

    std::string piece(const std::string& name) { return std::string(kPanel) + "/" + name; }
    engine::SpriteRenderer& look(const std::string& path) {
        return component<engine::SpriteRenderer>(path);
    }
    // Takes the parents into account, so every piece counts as hidden once the panel is closed,
    // even if its own flag is set.
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // The trailing space is part of the object's name and must be kept, here and in "Fridge Open
    // /Fridge Closed".
    LockerObject& fridge() { return component<LockerObject>("Fridge Open "); }
    bool panning() { return component<CameraController>("Main Camera").enabled(); }
    bool girlDraggable() { return component<CharacterManager>("Girl").isAllowToDrag; }
    engine::Vec3 cameraAt() { return at("Main Camera").transform().position(); }

    // Opens the shelf, drags the girl out and shuts the shelf again; she then has no parent. A
    // failed ASSERT in a helper returns from the helper only, and the calling test carries on.
    void girlOntoTheFloor() {
        play(
            "wait 1\nclick \"Shelf Button\"\nwait 1\ndown -5.75 -6.2\nmove -5.75 -3 0.2\n"
            "move -3 -3.2 0.2\nup\nwait 0.8\nclick \"Shelf Button\"\nwait 1");
        ASSERT_EQ(parentOf("Girl"), "none");
    }
    // The 1.6 seconds give the camera time to reach the activity's view; the opening test checks
    // the camera after the same time.
    void open() { play("wait 1\ntap \"Hot Dog Board\"\nwait 1.6"); }
    // The bun has to go first, because the sausage's collider is off until the bun is on the
    // plate. Each piece adds one to the counter, which gives the 2 asserted here.
    void bunAndSausageOn() {
        open();
        play(
            "drag \"Buns (1)\" -6.2 -0.35 0.4\nwait 0.2\ndrag \"Hotdog (1)\" -6.2 -0.62 0.4\nwait "
            "0.2");
        ASSERT_EQ(KitchenActivities::kitchenItemsDone, 2);
    }
};

TEST_F(KitchenActivityTest, TheRoomHidesTheBanner) {
    std::vector<std::string> ads;
    for (const auto& e : world.events().ofKind("ad"))
        ads.push_back(e.text);
    EXPECT_THAT(ads, ::testing::Contains("engine.bannerIsLoaded -> false"));
    // The counter is static and outlives the fixture, so this also checks that a newly loaded room
    // starts from 0 whatever an earlier test left in it.
    EXPECT_EQ(KitchenActivities::kitchenItemsDone, 0);
}

TEST_F(KitchenActivityTest, TheHotDogPlaysToItsEndAndTheRoomIsGivenBack) {
    girlOntoTheFloor();
    playFile("kitchen_hot_dog.txt");

    // Bun, sausage, mustard and ketchup count one each.
    EXPECT_EQ(KitchenActivities::kitchenItemsDone, 4);
    EXPECT_FALSE(shown(kPanel));
    // Reads each part's own flag, because the panel above them is hidden by now and shown() would
    // be false for all four.
    for (const char* part : {"Bun On Plate", "Sausage On Plate", "Mustard Line", "Ketchup Line"})
        EXPECT_TRUE(at(piece(part)).activeSelf()) << part;
    EXPECT_EQ(plays("KitchenRoom/task sound: cook-ta-da"), 1);
    // Two bottles are squeezed, so at least two sounds; the count may be higher if a pour squeezes
    // more than once.
    EXPECT_GE(plays("KitchenRoom/ketchup-squish-squeeze: cook-squeeze"), 2);
    EXPECT_TRUE(shown("Shelf Canvas/Shelf Button"));
    EXPECT_TRUE(fridge().enabled());
    EXPECT_TRUE(panning());
    EXPECT_TRUE(girlDraggable());
    for (const auto& o : component<KitchenActivities>("KitchenRoom").tapObject)
        EXPECT_TRUE(o->getComponent<engine::Collider2D>()->enabled()) << o->name();
    EXPECT_EQ(cameraAt(), KitchenActivities::kActivityView);  // not moved back
    // The bottles rest beside the plate, upright, at their own orders.
    struct Rest {
        const char* name;
        engine::Vec3 at;
        int order;
    };
    for (const Rest& r : {Rest{"yellow", KitchenActivities::kYellowRest, 10002},
                          Rest{"red", KitchenActivities::kRedRest, 10003}}) {
        const engine::Transform& t = at(piece(r.name)).transform();
        EXPECT_NEAR(t.position().x, r.at.x, 1e-4) << r.name;
        EXPECT_NEAR(t.position().y, r.at.y, 1e-4) << r.name;
        // A bottle that is upright may read just above 0 or just below 360. Adding 1 before the
        // remainder brings both close to 1: 359.9995 becomes 360.9995 and then 0.9995, which
        // passes.
        EXPECT_NEAR(std::fmod(t.eulerAngles().z + 1, 360.0f), 1, 1e-3) << r.name;
        EXPECT_EQ(look(piece(r.name)).sortingOrder, r.order) << r.name;
        EXPECT_FALSE(at(piece(r.name)).getComponent<engine::Collider2D>()->enabled()) << r.name;
    }
}

TEST_F(KitchenActivityTest, OpeningHoldsTheRoomAndTheFridgeStill) {
    girlOntoTheFloor();
    // There is no wait after the tap, so the checks up to settle() show that the room is held as
    // soon as the panel opens, not only once the camera has arrived.
    play("tap \"Hot Dog Board\"");
    EXPECT_TRUE(shown(kPanel));
    EXPECT_FALSE(at("Shelf Canvas/Shelf Button").activeSelf());
    EXPECT_FALSE(component<engine::Collider2D>("KitchenRoom/Hot Dog Board").enabled());
    EXPECT_FALSE(fridge().enabled());
    EXPECT_EQ(look("KitchenRoom/Hand 2").color.a, 0);
    EXPECT_FALSE(panning());
    EXPECT_FALSE(girlDraggable());
    settle(1.6f);
    EXPECT_EQ(cameraAt(), KitchenActivities::kActivityView);
    // Nothing flashes at the opening; only the bun can be taken.
    EXPECT_EQ(look(piece("Hotdog (1)")).color, (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(component<engine::Collider2D>(piece("Buns (1)")).enabled());
    // The order of the pieces is kept by their colliders: a piece whose turn has not come cannot
    // be pressed at all.
    EXPECT_FALSE(component<engine::Collider2D>(piece("Hotdog (1)")).enabled());

    // The fridge under the panel ignores the child.
    const bool open = fridge().CurrentState() == lockerState::open;
    play("tap \"Fridge Closed\"\nwait 0.3");
    // Compared with the state read just before the tap, so the test asks only that the tap changes
    // nothing, whichever state the fridge was in.
    EXPECT_EQ(fridge().CurrentState() == lockerState::open, open);
    EXPECT_TRUE(at("Fridge Open /Fridge Closed").activeSelf());
}

TEST_F(KitchenActivityTest, TheFridgeOpensAgainOnceTheHotDogIsDone) {
    playFile("kitchen_hot_dog.txt");
    // The fridge is held while the panel is open, so the tap below proves something only once the
    // panel has closed.
    ASSERT_FALSE(shown(kPanel));
    play("tap \"Fridge Closed\"\nwait 0.3");
    EXPECT_EQ(fridge().CurrentState(), lockerState::open);
}

TEST_F(KitchenActivityTest, TheHeldBunDrawsAboveEverythingAndReturnsToItsOrders) {
    open();
    // The bun is drawn as two sprites with the front one order above the back. The pair keeps that
    // distance while held (20000 and 20001) and after the return.
    auto& back = look(piece("Buns (1)/Bun Back"));
    auto& front = look(piece("Buns (1)/Bun Front"));
    const int order = back.sortingOrder;
    const engine::Vec3 home = at(piece("Buns (1)")).transform().position();
    const engine::Vec3 grip = home + engine::Vec3{0, 0.2f, 0};
    finger(engine::TouchPhase::Began, grip);
    EXPECT_EQ(back.sortingOrder, 20000);
    EXPECT_EQ(front.sortingOrder, 20001);
    EXPECT_EQ(look(piece("Indicator")).color.a, 1);
    // The bun is let go at (-2, 2), well away from the plate near (-6.2, -0.35), so it goes back
    // home and the counter stays at 0.
    slide(grip, {-2, 2, 0}, 10);
    finger(engine::TouchPhase::Ended, {-2, 2, 0});
    EXPECT_EQ(back.sortingOrder, order);
    EXPECT_EQ(front.sortingOrder, order + 1);
    EXPECT_EQ(at(piece("Buns (1)")).transform().position(), home);
    EXPECT_EQ(look(piece("Indicator")).color.a, 0);
    EXPECT_EQ(KitchenActivities::kitchenItemsDone, 0);
}

TEST_F(KitchenActivityTest, AFlashingPieceStopsFlashingForGoodOnceItIsPressed) {
    open();
    play("drag \"Buns (1)\" -6.2 -0.35 0.4\nwait 0.5");
    auto& sausage = look(piece("Hotdog (1)"));
    // Flashing darkens the piece's tint from its full value of 1, so a red channel below 0.9 shows
    // that it is under way.
    EXPECT_LT(sausage.color.r, 0.9f);  // the next piece flashes
    const engine::Vec3 home = at(piece("Hotdog (1)")).transform().position();
    finger(engine::TouchPhase::Began, home);
    EXPECT_EQ(sausage.sortingOrder, 20000);
    slide(home, {-1, 2, 0}, 8);
    finger(engine::TouchPhase::Ended, {-1, 2, 0});  // away from the plate
    EXPECT_EQ(sausage.sortingOrder, 10006);
    // Looks three times, 0.4 seconds apart, because a single look could fall on the bright moment
    // of a flash that is still running.
    for (int i = 0; i < 3; ++i) {
        settle(0.4f);
        EXPECT_EQ(sausage.color, (engine::Color{1, 1, 1, 1}));
    }
}

TEST_F(KitchenActivityTest, ABottleKeepsThePouringOrderThroughItsPourAndRestsAtItsOwn) {
    bunAndSausageOn();
    auto& bottle = look(piece("yellow"));
    const engine::Vec3 grip = at(piece("yellow")).transform().position() + engine::Vec3{0, 0.7f, 0};
    finger(engine::TouchPhase::Began, grip);
    slide(grip, {-6.2f, 0.08f, 0}, 10);  // it reaches the plate: the pour begins
    // The counter goes up when the pour begins, not when the bottle has come to rest.
    ASSERT_EQ(KitchenActivities::kitchenItemsDone, 3);
    // A bottle has three orders: 20000 is for a piece in the hand, 10009 for the pour and 10002
    // for the yellow bottle at rest. The pour's order takes over while the finger is still down.
    EXPECT_EQ(bottle.sortingOrder, 10009);
    slide({-6.2f, 0.08f, 0}, {-3, 1, 0}, 10);
    finger(engine::TouchPhase::Ended, {-3, 1, 0});  // the finger lifts during the pour
    // Once begun, the pour runs by itself: lifting the finger neither ends it nor changes the
    // drawing order.
    EXPECT_EQ(bottle.sortingOrder, 10009);
    settle(4.8f);  // lifted, turned over, squeezing along the hot dog
    EXPECT_EQ(bottle.sortingOrder, 10009);
    EXPECT_TRUE(shown(piece("yellow/Mustard Stream")));
    // 4.8 + 2.5 = 7.3 seconds after the finger lifts, the stream is off, the line is drawn and the
    // bottle has its resting order, although it is still moving.
    settle(2.5f);  // turning back, on its way to rest
    EXPECT_EQ(bottle.sortingOrder, 10002);
    EXPECT_FALSE(shown(piece("yellow/Mustard Stream")));
    EXPECT_TRUE(shown(piece("Mustard Line")));
    // The red bottle stays locked until the yellow one has arrived; the same collider is checked
    // again after two more seconds.
    EXPECT_FALSE(component<engine::Collider2D>(piece("red")).enabled());
    settle(2);
    const engine::Vec3 rest = at(piece("yellow")).transform().position();
    EXPECT_NEAR(rest.x, KitchenActivities::kYellowRest.x, 1e-4);
    EXPECT_NEAR(rest.y, KitchenActivities::kYellowRest.y, 1e-4);
    EXPECT_EQ(bottle.sortingOrder, 10002);
    // The red bottle is next: it can be taken and flashes.
    EXPECT_TRUE(component<engine::Collider2D>(piece("red")).enabled());
    // The flash goes up and down, so the test keeps the darkest value seen over 60 frames and does
    // not depend on the moment of one frame.
    float darkest = 1;
    for (int i = 0; i < 60; ++i, frame())
        darkest = std::min(darkest, look(piece("red")).color.r);
    EXPECT_LT(darkest, 0.6f);
}

TEST_F(KitchenActivityTest, ARawChickenOnTheStoveIsCookedTenSecondsLater) {
    play("wait 1\ndrag Chicken 4.5 -0.15 0.4\nwait 0.4");
    ASSERT_EQ(parentOf("Chicken"), "Stove/Hob/Burner");
    // Together with the 0.4 seconds above, this makes 9.4 seconds since the drop, so the chicken
    // is still raw. One more second makes 10.4, which puts the change between the two looks.
    play("wait 9");
    EXPECT_EQ(look("Chicken").sprite->name, "cook-drumstick-raw");
    play("wait 1");
    EXPECT_EQ(look("Chicken").sprite->name, "cook-drumstick-cooked");
    // This one was never put on the stove and must stay raw, so cooking changes only the piece on
    // the burner.
    EXPECT_EQ(look("Chicken Uncooked").sprite->name, "cook-chicken-raw");
}

TEST_F(KitchenActivityTest, TheHelmetHangsFromItsHookByTheStrap) {
    const engine::Vec3 peg = at("Helmet Hook/Peg").transform().position();
    // Checked once right after the load and again after a second, so the helmet must start in
    // place and also stay there, without dropping or drifting.
    EXPECT_NEAR(at("Bike Helmet").transform().position().y, peg.y - 0.5f, 1e-4);
    settle(1);
    EXPECT_NEAR(at("Bike Helmet").transform().position().y, peg.y - 0.5f, 1e-4);
}

}  // namespace
}  // namespace lantern::testing
