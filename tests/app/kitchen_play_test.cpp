// The kitchen as shipped: its lockers, tap, fruit box, jug and party table
// played by script, and the whole room kept across leaving and coming back.
#include "core/interactable.h"
#include "core/interactable_event_handler.h"
#include "core/item_mover.h"
#include "core/locker_object.h"
#include "core/main_script.h"
#include "core/object_generator.h"
#include "core/pan_lock.h"
#include "core/placing_object_data.h"
#include "core/switcher_object.h"
#include "platform/anim/particle_system.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::StartsWith;

// Each test loads the kitchen anew, plays a script and reads the outcome from parents, component
// state and the sounds played. The two helpers read what lockers and pouring change: whether a
// prop may be dragged and how far it is tilted.
class KitchenPlayTest : public RoomPlayTest {
  protected:
    KitchenPlayTest() { load("Kitchen"); }
    bool draggable(const std::string& name) { return component<Interactable>(name).isAllowToDrag; }
    float angleOf(const std::string& name) {
        float z = at(name).transform().eulerAngles().z;
        // Turns 0 to 360 into -180 to 180, so that a small tilt either way lies near 0: 359.995
        // becomes -0.005 and passes a check against 0, while 120 stays 120.
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(KitchenPlayTest, TheRoomStartsWithEveryLockerClosedAndItsContentsLocked) {
    // Gives the room time to finish its start before the lockers and their contents are read.
    settle(1.2f);
    for (const char* locker : {"Fridge Open ", "Cupboard/Cupboard Door", "Counter/Drawer"})
        EXPECT_EQ(component<LockerObject>(locker).CurrentState(), lockerState::close) << locker;
    for (const char* inside : {"Milk", "Cake", "Bowl", "Mug"})
        EXPECT_FALSE(draggable(inside)) << inside;
    EXPECT_FALSE(at("Counter/Drawer/Drawer Inside").activeSelf());  // the drawer hides its contents
    // Nobody has touched a locker yet, so these sounds come from the room's start: each locker is
    // heard closing once, and only once.
    EXPECT_EQ(plays("Sounds/Effects: kitchen-fridge-close"), 1);
    EXPECT_EQ(plays("Sounds/Effects: kitchen-creak-close"), 1);
    EXPECT_EQ(plays("Sounds/Effects: kitchen-drawer-slide"), 1);
}

TEST_F(KitchenPlayTest, LockersOpenAndTheirContentsCanBeTakenOut) {
    playFile("rooms/kitchen_lockers.txt");
    EXPECT_EQ(parentOf("Milk"), "Table/Top/Point 1");
    EXPECT_EQ(parentOf("Bowl"), "Table/Top/Point 2");
    EXPECT_EQ(parentOf("Spoon"), "Counter/Top/Tray/Top/Left");
    // The fridge shows its state by swapping two objects, the door when open and the closed front
    // when shut, so exactly one of them may be active. The cupboard's door turns about y instead.
    EXPECT_TRUE(at("Fridge Open /Fridge Door").activeSelf());
    EXPECT_FALSE(at("Fridge Open /Fridge Closed").activeSelf());
    EXPECT_NEAR(at("Cupboard/Cupboard Door").transform().eulerAngles().y, 75, 0.01);
    EXPECT_TRUE(draggable("Cheese"));  // still in the open fridge

    // A tap on the open fridge's door shuts it, and what is inside is locked.
    play("tap \"Fridge Door\"\nwait 0.2");
    // Shutting the fridge locks what is in it at that moment: the cheese could be dragged just
    // before the tap.
    EXPECT_FALSE(draggable("Cheese"));
    EXPECT_TRUE(draggable("Milk"));  // on the table now, not in the fridge
    EXPECT_FALSE(PanLock::stop);
}

TEST_F(KitchenPlayTest, TheTapRunsWaterUntilTappedAgain) {
    playFile("rooms/kitchen_tap.txt");
    auto& tap = component<SwitcherObject>("Counter/Tap");
    auto& water = component<engine::ParticleSystem>("Counter/Tap/Water");
    EXPECT_TRUE(water.isEmitting());
    // An assertion, because the lines below use the source through this pointer.
    ASSERT_NE(tap.audioSource(), nullptr);
    EXPECT_TRUE(tap.audioSource()->isPlaying());
    EXPECT_EQ(tap.audioSource()->clip->name, "kitchen-water");
    play("tap Tap\nwait 0.2");
    // Water and sound have to stop together; a loop left playing would be heard with a dry tap.
    EXPECT_FALSE(water.isEmitting());
    EXPECT_FALSE(tap.audioSource()->isPlaying());
}

TEST_F(KitchenPlayTest, TheFruitBoxHandsOutItsFruitInTurnAndThenTheFirstAgain) {
    playFile("rooms/kitchen_fruit_box.txt");
    EXPECT_EQ(parentOf("Pear"), "Table/Top/Point 1");
    EXPECT_EQ(parentOf("Lemon"), "Table/Top/Point 2");
    EXPECT_EQ(parentOf("Orange"), "Party Table/Mat/Middle");  // taken from the floor
    // The index counts the fruit handed out in the current round: 1, 2, 3, then 1 again. Four
    // rustles therefore end at 1, the first fruit of the second round.
    EXPECT_EQ(component<ObjectGenerator>("Fruit Box").currentIndexToActive, 1);
    EXPECT_EQ(plays("Sounds/Effects: kitchen-rustle"), 4);
    // The orange has nothing to sparkle with: said once, nothing else happens.
    EXPECT_THAT(world.events().ofKind("log"),
                Contains(::testing::Field(&engine::LoggedEvent::text,
                                          ::testing::HasSubstr("no first child with a "
                                                               "ParticleSystem"))));
}

TEST_F(KitchenPlayTest, TheJugPoursWhileCarriedAndStandsUpWhenLetGo) {
    playFile("rooms/kitchen_jug.txt");
    // The particle system is taken from the jug's own handler, so the test watches the very one
    // that the handler controls.
    engine::ParticleSystem& pour = *component<InteractableEventHandler>("Jug").grainPS;
    auto& loop = *world.findPath("Sounds/Loop")->getComponent<engine::AudioSource>();
    // The script ends with the finger still down, so the jug is seen here in the middle of being
    // carried; lift() below is what lets it go.
    EXPECT_NEAR(angleOf("Jug"), 120, 0.01);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(loop.clip->name, "kitchen-pour");
    EXPECT_TRUE(pour.isEmitting());

    lift();
    // Half a second for the jug to turn back from 120 degrees to upright.
    settle(0.5f);
    EXPECT_NEAR(angleOf("Jug"), 0, 0.01);
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_FALSE(pour.isEmitting());
}

TEST_F(KitchenPlayTest, TheCakeSparklesOnThePartyTable) {
    playFile("rooms/kitchen_party.txt");
    EXPECT_EQ(parentOf("Cake"), "Party Table/Mat/Middle");
    EXPECT_TRUE(component<engine::ParticleSystem>("Sparkles").isPlaying());
    EXPECT_EQ(plays("Sounds/Effects: kitchen-ta-da"), 1);
}

TEST_F(KitchenPlayTest, AFullRoomComesBackAsLeftWithItsLockersShut) {
    playFile("rooms/kitchen_full_room.txt");
    // The script must have placed these props, otherwise the same checks after the return would
    // say nothing about saving.
    ASSERT_EQ(parentOf("Cake"), "Party Table/Mat/Middle");
    ASSERT_EQ(parentOf("Mug"), "Table/Top/Point 1");
    ASSERT_EQ(parentOf("Orange"), "Table/Top/Point 2");
    // The pear lies loose, without a parent, so its position is what has to survive. It and the
    // camera's x are kept as plain values, because the objects they come from may not outlast
    // leaving the room.
    const engine::Vec3 pear = at("Pear").transform().position();
    const float cameraX = at("Main Camera").transform().position().x;

    leaveAndComeBack("Kitchen");
    EXPECT_EQ(parentOf("Cake"), "Party Table/Mat/Middle");
    EXPECT_EQ(parentOf("Mug"), "Table/Top/Point 1");
    EXPECT_EQ(parentOf("Orange"), "Table/Top/Point 2");
    EXPECT_EQ(parentOf("Pear"), "none");
    EXPECT_NEAR(at("Pear").transform().position().x, pear.x, 1e-3);
    EXPECT_NEAR(at("Pear").transform().position().y, pear.y, 1e-3);
    EXPECT_TRUE(at("Pear").activeSelf());
    EXPECT_FALSE(at("Lemon").activeSelf());  // still in the box
    EXPECT_EQ(component<ObjectGenerator>("Fruit Box").currentIndexToActive, 2);
    // The tap comes back running with a false touchCount, just as the lit lamp does in the garden.
    EXPECT_TRUE(component<engine::ParticleSystem>("Counter/Tap/Water").isEmitting());
    EXPECT_FALSE(component<SwitcherObject>("Counter/Tap").touchCount);
    EXPECT_NEAR(at("Main Camera").transform().position().x, cameraX, 1e-3);
    // The replayed press of the tap left the camera free.
    EXPECT_FALSE(PanLock::stop);

    // Lockers come back shut, and what stayed inside was saved locked.
    EXPECT_EQ(component<LockerObject>("Fridge Open ").CurrentState(), lockerState::close);
    // The milk stayed in the fridge and comes back locked, while the mug was on the table and
    // stays free.
    EXPECT_FALSE(draggable("Milk"));
    EXPECT_TRUE(draggable("Mug"));
    play("sdown 100 720\nsmove 1150 720 0.5\nsup\nwait 0.3\ntap \"Fridge Closed\"\nwait 0.3");
    // The swipe to the right first pans the camera towards the left of the room, where the fridge
    // can be tapped. Opening it must undo the lock that was saved with the milk.
    EXPECT_TRUE(draggable("Milk"));

    // The fruit box carries on with the lemon.
    play("drag \"Fruit Box\" -7 -3.6 0.3\nwait 0.6");
    EXPECT_TRUE(at("Lemon").activeSelf());
    // The saved index of 2 goes on to 3; a box that started over would hand out its first fruit
    // and show 1.
    EXPECT_EQ(component<ObjectGenerator>("Fruit Box").currentIndexToActive, 3);
}

TEST_F(KitchenPlayTest, AVisitAcrossTheRoomPlaysOut) {
    // Both singletons must exist once the room is loaded; the long script below is pointless
    // without them.
    ASSERT_NE(MainScript::instance.get(), nullptr);
    ASSERT_NE(ItemMover::instance.get(), nullptr);
    EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 5);

    // The steps build on each other. The apple has to be on the tray before the tray is moved, and
    // a swipe moves the camera against the finger, so 200 to 800 goes left and 1100 to 100 goes
    // right to reach the counter.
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

    // Objects are looked up by the full path where they should have ended, so a prop dropped
    // anywhere else is not found there.
    EXPECT_EQ(parentOf("Stove/Hob/Burner/Pan"), "Stove/Hob/Burner");
    auto& hob = component<PlacingObjectData>("Stove/Hob");
    // Asserted before use, because the next line goes through this pointer.
    ASSERT_NE(hob.myAudioSource.get(), nullptr);
    EXPECT_TRUE(hob.myAudioSource->isPlaying());
    EXPECT_EQ(parentOf("Shelf/Point 1/Cup"), "Shelf/Point 1");
    // Compared exactly: after the dishwasher and the way back to the shelf, the cup must have its
    // full size again.
    EXPECT_EQ(at("Shelf/Point 1/Cup").transform().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(parentOf("Table/Top/Point 3/Tray"), "Table/Top/Point 3");
    // The apple was never dragged to the table itself; it gets there as a child of the tray and
    // keeps its place on it.
    EXPECT_EQ(parentOf("Table/Top/Point 3/Tray/Top/Left/Apple"), "Table/Top/Point 3/Tray/Top/Left");

    const engine::Vec3 cam = at("Main Camera").transform().position();
    EXPECT_NEAR(cam.x, 5, 1e-3);
    // Panning moves the camera sideways only, so its depth must be exactly what it was.
    EXPECT_EQ(cam.z, -10);
    for (const char* sound : {"kitchen-cup-tap", "kitchen-table-knock", "kitchen-whoosh"})
        EXPECT_GE(plays(std::string("Sounds/Effects: ") + sound), 1) << sound;
    // Every log line of the visit must begin with one of these three texts, so an unexpected
    // message fails the test even when the props all end in the right place.
    for (const auto& e : world.events().ofKind("log"))
        EXPECT_THAT(e.text, AnyOf(StartsWith("Object is dragged"), StartsWith("We raycasted"),
                                  StartsWith("Saving Path Name = ")));
}

}  // namespace
}  // namespace lantern::testing
