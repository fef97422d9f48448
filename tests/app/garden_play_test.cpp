// The garden as shipped: its lamp, pinwheel, digger, paper plane and clothes
// line played by script, and the whole garden kept across leaving and coming
// back.
#include <cmath>

#include "core/interactable.h"
#include "core/pan_lock.h"
#include "core/state_changer_object.h"
#include "core/switcher_object.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

// Stands for the clothing item that unfolds when it is placed, which the
// characters module provides; only its "open" operation matters here.
struct FoldingSock : engine::Component {
    // Counts calls instead of setting a flag, so a test can tell one unfolding from a repeated
    // one.
    int opened = 0;
    void open() { ++opened; }
};

// GoogleTest builds a new fixture for each test, so each one starts from a newly loaded garden.
// The tests drive the room by script and then read the result from the scene's objects, and the
// two helpers give the visible state of the lamp and the pinwheel.
class GardenPlayTest : public RoomPlayTest {
  protected:
    GardenPlayTest() {
        // The type and its "open" are registered before the load, so that the names can be
        // resolved by the time the scene is built.
        types.add<FoldingSock>("FoldingSock").method<&FoldingSock::open>("open");
        load("Garden");
    }
    // Needs a renderer with a sprite on the Pinwheel, because neither pointer is checked.
    std::string pinwheelLook() {
        return at("Pinwheel").getComponent<engine::SpriteRenderer>()->sprite->name;
    }
    bool lampOn() { return at("Garden Lamp/Lamp Light").activeSelf(); }
};

TEST_F(GardenPlayTest, TheLampSwitchesOnAndOff) {
    EXPECT_FALSE(lampOn());
    playFile("rooms/garden_lamp.txt");
    EXPECT_TRUE(lampOn());
    EXPECT_TRUE(at("Garden Lamp/Lamp Glow").activeSelf());
    play("tap \"Garden Lamp\"\nwait 0.2");
    EXPECT_FALSE(lampOn());
    // The count covers the whole test: switching on in the script and switching off by the tap
    // above both click.
    EXPECT_EQ(plays("Garden Lamp: garden-click"), 2);
}

TEST_F(GardenPlayTest, ThePinwheelCyclesThroughItsThreeLooks) {
    EXPECT_EQ(pinwheelLook(), "garden-pinwheel-red");
    playFile("rooms/garden_pinwheel.txt");
    EXPECT_EQ(pinwheelLook(), "garden-pinwheel-blue");
    // With three looks the count wraps: five whirrs give 1, 2, 0, 1, 2, so the pinwheel ends at 5
    // % 3 = 2, the blue look.
    EXPECT_EQ(component<StateChangerObject>("Pinwheel").touchCount, 2);
    EXPECT_EQ(plays("Sounds/Effects: garden-whirr"), 5);
}

TEST_F(GardenPlayTest, TheDiggersBucketFollowsTheFingerAndFacesTheSandpit) {
    engine::GameObject& bucket = at("Bucket");
    // Copied before the script runs, so it still holds the starting place once the bucket has
    // moved.
    const engine::Vec3 before = bucket.transform().position();
    const float cameraX = at("Main Camera").transform().position().x;
    playFile("rooms/garden_digger.txt");
    const engine::Vec3 after = bucket.transform().position();
    EXPECT_GT(after.x, before.x + 0.5f);  // the arm reached out toward the sandpit
    EXPECT_LT(after.y, before.y);
    EXPECT_NEAR(at("Digger Target").transform().position().x, 3, 0.01);

    // The vector from the bucket's final place to the sandpit's focus, which is the direction the
    // bucket should face.
    const engine::Vec3 d = at("Sandpit/Focus").transform().position() - after;
    // atan2 gives radians, and the factor 180/pi turns them into degrees between -180 and 180. The
    // bucket's Euler angle may be counted from 0 to 360 instead, so equal directions can differ by
    // a full turn.
    float toward = std::atan2(d.y, d.x) * 57.29578f;
    float angle = bucket.transform().eulerAngles().z;
    // Brings the difference into 0 to 360; the check below then takes the shorter way round. An
    // angle of 359 against 0.5 gives a gap of 358.5, and 360 - 358.5 = 1.5 passes.
    float gap = std::fmod(std::fabs(angle - toward) + 360.0f, 360.0f);
    EXPECT_LT(std::min(gap, 360 - gap), 2);
    EXPECT_FALSE(PanLock::stop);
    EXPECT_FLOAT_EQ(at("Main Camera").transform().position().x, cameraX);  // no pan meanwhile
}

TEST_F(GardenPlayTest, ThePaperPlanesTrailStopsWhenItIsTaken) {
    auto& trail = component<engine::ParticleSystem>("Paper Plane/Trail");
    // Checked first, so that the false below is a change made by the script and not the starting
    // state.
    EXPECT_TRUE(trail.isEmitting());
    playFile("rooms/garden_plane.txt");
    EXPECT_FALSE(trail.isEmitting());
    EXPECT_EQ(parentOf("Paper Plane"), "Sandpit");
}

TEST_F(GardenPlayTest, WhatIsHungOnTheClothesLineUnfolds) {
    // A sock brought in the way the room's clothes will be: a prop that may
    // hang on the line, with the unfolding item's "open".
    engine::GameObject& sock = world.createObject("Sock");
    sock.transform().setPosition({10, -4, 0});
    auto& look = sock.addComponent<engine::SpriteRenderer>();
    look.sprite = world.scenes().assets().get<engine::Sprite>("garden-ball");
    look.sortingOrder = 50;
    // The box is raised by half its height, so it stands on the sock's origin: with the sock at
    // (10, -4) it covers x from 9.65 to 10.35 and y from -4 to -3.3.
    sock.addComponent<engine::BoxCollider2D>().size = {0.7f, 0.7f};
    sock.getComponent<engine::BoxCollider2D>()->offset = {0, 0.35f};
    auto& prop = sock.addComponent<Interactable>();
    prop.arrayOfAreasToCollideWith.emplace_back(
        at("Clothes Line").getComponent<engine::Collider2D>());
    auto& cloth = sock.addComponent<FoldingSock>();
    // Runs one frame with the new components in the world before the script starts dragging.
    frame();

    playFile("rooms/garden_line.txt");
    EXPECT_EQ(parentOf("Sock"), "Clothes Line/Peg 1");
    // Exactly one: being hung must call "open", and must not call it again while the sock stays on
    // the peg.
    EXPECT_EQ(cloth.opened, 1);
}

TEST_F(GardenPlayTest, TheWashingUnfoldsOnTheLineAndStaysOnItsPegsAfterLeaving) {
    // Looks the object up again on each call, so it reads the garment as it is now, wherever it
    // has been moved.
    auto looks = [&](const char* name) {
        return at(name).getComponent<engine::SpriteRenderer>()->sprite->name;
    };
    EXPECT_EQ(looks("Shirt"), "playroom-clothes-0-folded");
    playFile("rooms/garden_washing.txt");
    EXPECT_EQ(parentOf("Shirt"), "Clothes Line/Peg 1");
    EXPECT_EQ(parentOf("Pyjama Top"), "Clothes Line/Peg 2");
    EXPECT_EQ(looks("Shirt"), "playroom-clothes-0");
    EXPECT_EQ(looks("Pyjama Top"), "playroom-clothes-1");
    // The raincoat is not hung up, so it must keep its folded sprite; this shows that unfolding
    // comes from the line and does not touch every garment.
    EXPECT_EQ(looks("Raincoat"), "playroom-clothes-2-folded");

    leaveAndComeBack("Garden");
    EXPECT_EQ(parentOf("Shirt"), "Clothes Line/Peg 1");
    EXPECT_EQ(parentOf("Pyjama Top"), "Clothes Line/Peg 2");
    EXPECT_EQ(parentOf("Raincoat"), "none");
}

TEST_F(GardenPlayTest, AFullGardenComesBackAsLeft) {
    playFile("rooms/garden_full_room.txt");
    // These are assertions because the comparison after the return means nothing unless the script
    // really left the garden in this state.
    ASSERT_TRUE(lampOn());
    ASSERT_EQ(pinwheelLook(), "garden-pinwheel-blue");
    ASSERT_EQ(parentOf("Paper Plane"), "Sandpit");
    // A copy of the position, not a reference to the object, because the room is left before it is
    // compared.
    const engine::Vec3 can = at("Watering Can").transform().position();

    leaveAndComeBack("Garden");
    EXPECT_TRUE(lampOn());
    // A lit lamp goes with a false touchCount here, while the pinwheel's touchCount is a number
    // that stays at 2 for blue.
    EXPECT_FALSE(component<SwitcherObject>("Garden Lamp").touchCount);
    EXPECT_EQ(pinwheelLook(), "garden-pinwheel-blue");
    EXPECT_EQ(component<StateChangerObject>("Pinwheel").touchCount, 2);
    EXPECT_EQ(parentOf("Paper Plane"), "Sandpit");
    EXPECT_EQ(parentOf("Watering Can"), "none");
    EXPECT_NEAR(at("Watering Can").transform().position().x, can.x, 1e-3);
    EXPECT_NEAR(at("Watering Can").transform().position().y, can.y, 1e-3);
    EXPECT_FALSE(PanLock::stop);  // the replayed presses left the camera free

    // The next tap on the pinwheel carries on from where it was left.
    play("sdown 100 720\nsmove 1150 720 0.5\nsup\nwait 0.3\ntap Pinwheel\nwait 0.2");
    // Blue was the last of the three looks, so the next tap wraps round to red. A count that
    // restarted from 0 on the return would show a different look here.
    EXPECT_EQ(pinwheelLook(), "garden-pinwheel-red");
}

}  // namespace
}  // namespace lantern::testing
