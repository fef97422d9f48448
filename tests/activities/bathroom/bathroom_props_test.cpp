// The bathroom's small behaviours on rooms built in code: the tub's depth,
// the water that rises while the tap runs, the hair dryer.
#include <gtest/gtest.h>

#include "activities/bathroom/blower.h"
#include "activities/bathroom/tub_handling.h"
#include "activities/bathroom/water_fill.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

// Sixty steps to the second; run() turns its seconds into a count of these.
constexpr float kDt = 1.0f / 60.0f;

// Each test gets a fresh world holding just a camera, adds the objects it needs, and then calls
// frame() so the new component has had its first step before anything is checked.
class BathroomPropsTest : public ::testing::Test {
  protected:
    BathroomPropsTest() {
        engine::GameObject& camera = world.createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
    }
    // Steps the world exactly once. The default empty list is a frame without a finger on the
    // screen.
    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput in;
        in.deltaTime = kDt;
        in.touches = std::move(touches);
        world.step(in);
    }
    void run(float seconds) {
        // The added 0.5 rounds to the nearest whole frame, as the float division may land just
        // below it: 1.5 seconds give 90 frames and 1.6 give 96.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            frame();
    }
    // The first field stays 0 in every touch, so a press, its moves and its release count as one
    // finger. Places are given in world units and converted to screen points here.
    engine::Touch touch(engine::TouchPhase phase, engine::Vec3 at) {
        return {0, phase, world.render().worldToScreen(at)};
    }
    engine::SpriteRenderer& drawn(const char* name, engine::Transform* parent = nullptr) {
        return world.createObject(name, parent).addComponent<engine::SpriteRenderer>();
    }
    engine::World world;
};

// Both pictures start at 77, so the 5 and 4 can only come from TubHandling. One child on the point
// lifts the front from 5 to 9. After the child is destroyed, two frames pass before the front must
// be back at 5.
TEST_F(BathroomPropsTest, TheTubsFrontGoesOverWhateverSitsOnItsPoint) {
    engine::GameObject& tub = world.createObject("Bathtub");
    engine::GameObject& point = world.createObject("Soak", &tub.transform());
    engine::SpriteRenderer& water = drawn("Water", &tub.transform());
    engine::SpriteRenderer& front = drawn("Tub Front", &tub.transform());
    water.sortingOrder = front.sortingOrder = 77;
    tub.addComponent<TubHandling>();
    frame();
    EXPECT_EQ(front.sortingOrder, 5);
    EXPECT_EQ(water.sortingOrder, 4);

    engine::GameObject& bather = world.createObject("Duck", &point.transform());
    frame();
    EXPECT_EQ(front.sortingOrder, 9);
    world.destroy(bather);
    frame();
    frame();
    EXPECT_EQ(front.sortingOrder, 5);
}

TEST_F(BathroomPropsTest, WaterRisesAllTheWayEvenWhenTheTapRunsForOneFrameAndNeverDrains) {
    engine::GameObject& water = world.createObject("Water");
    auto& tap = world.createObject("Tap particles").addComponent<engine::ParticleSystem>();
    tap.stop();
    tap.clear();
    world.createObject("Tub").addComponent<WaterFill>();
    frame();
    run(5);
    EXPECT_FLOAT_EQ(water.transform().localScale().y, 1);  // the tap never ran

    tap.play();
    frame();  // one frame of running water
    tap.stop();
    tap.clear();
    ASSERT_FALSE(tap.isPlaying());
    run(1.5f);
    const float halfway = water.transform().localScale().y;
    EXPECT_GT(halfway, 1.1f);
    EXPECT_LT(halfway, 1.63f);
    run(1.6f);
    EXPECT_NEAR(water.transform().localScale().y, 1.63f, 1e-4);
    run(10);
    EXPECT_NEAR(water.transform().localScale().y, 1.63f, 1e-4);
}

TEST_F(BathroomPropsTest, TheDryerBlowsWhilePressedAndStopsOnAnyRelease) {
    engine::GameObject& dryer = world.createObject("Hair Dryer");
    dryer.transform().setPosition({2, 1, 0});
    dryer.addComponent<engine::PolygonCollider2D>();
    auto& air = world.createObject("Air").addComponent<engine::ParticleSystem>();
    air.stop();
    // The two references are set after the component is added but before the first frame steps it.
    auto& blower = dryer.addComponent<Blower>();
    blower.air = air;
    blower.blower = dryer;
    frame();

    frame({touch(engine::TouchPhase::Began, {2, 1, 0})});
    EXPECT_TRUE(air.isEmitting());
    frame({touch(engine::TouchPhase::Moved, {-3, -2, 0})});  // held, wandering off
    EXPECT_TRUE(air.isEmitting());
    frame({touch(engine::TouchPhase::Ended, {-3, -2, 0})});
    EXPECT_FALSE(air.isEmitting());

    // A press elsewhere never starts it; its release stops air blowing for
    // any other reason all the same.
    frame({touch(engine::TouchPhase::Began, {-3, -2, 0})});
    EXPECT_FALSE(air.isEmitting());
    air.play();
    frame({touch(engine::TouchPhase::Ended, {-3, -2, 0})});
    EXPECT_FALSE(air.isEmitting());

    // Switched off (the dryer's collider, while a panel is open): no air.
    dryer.getComponent<engine::PolygonCollider2D>()->setEnabled(false);
    // The same press that started the air at the top of the test; only the disabled collider
    // differs.
    frame({touch(engine::TouchPhase::Began, {2, 1, 0})});
    EXPECT_FALSE(air.isEmitting());
}

}  // namespace
}  // namespace lantern
