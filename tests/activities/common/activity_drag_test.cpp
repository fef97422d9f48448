/*
 * A scripted finger drags a piece through whole world steps, one touch to a step, and the tests
 * look at where the piece ends up and what was reported. The piece's own hooks and the subscribers
 * to its two events write to one shared log, so the log also proves their order. One test lets go
 * outside the spot, one has the drag remove itself in the middle of a gesture, and the last checks
 * the bounds of the rectangle alone.
 */
#include "activities/common/activity_drag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using ::testing::ElementsAre;

// A piece that mounts itself (loses its drag) the moment it enters its spot.
struct TestPieceDrag : ActivityDrag {
    // The order is left, right, bottom, top: x from 2 to 3 and y from -1 to 1.
    ActivityRect spot{2, 3, -1, 1};
    // Belongs to the fixture and must be set before the first press, because the hooks write
    // through it.
    std::vector<std::string>* log = nullptr;
    int mounted = 0;
    void pressed() override { log->push_back("pressed"); }
    void dragged(const Vec3& t) override {
        if (spot.containsStrictly(t)) {
            ++mounted;
            // Destroys the drag component only; the piece itself stays in the world.
            world().destroy(*this);
        }
    }
    void released() override { log->push_back("released"); }
};

class ActivityDragTest : public ::testing::Test {
  protected:
    ActivityDragTest() {
        piece = &world.createObject("piece");
        piece->transform().setPosition({0, 0, 0});
        piece->addComponent<engine::BoxCollider2D>();
        drag = &piece->addComponent<TestPieceDrag>();
        drag->log = &log;
        drag->ActionDownEvent.subscribe([this] { log.push_back("down event"); });
        drag->ActionUpEvent.subscribe([this] { log.push_back("up event"); });
    }
    Vec2 screenOf(Vec3 p) { return world.render().worldToScreen(p); }
    void touch(TouchPhase phase, Vec3 at) {
        engine::FrameInput in;
        in.touches.push_back({0, phase, screenOf(at)});
        world.step(in);
    }
    engine::World world;
    engine::GameObject* piece;
    TestPieceDrag* drag;
    std::vector<std::string> log;
};

// The press is (0.2, 0.1) off the centre and that offset is kept: a finger at (-1.8, 2.1) puts the
// piece at (-2, 2). On release it returns to originalPosition, and each hook is logged before its
// event.
TEST_F(ActivityDragTest, FollowsTheFingerKeepingTheGripAndSpringsBackWhenLetGoElsewhere) {
    touch(TouchPhase::Began, {0.2f, 0.1f, 0});  // picked up off its centre
    touch(TouchPhase::Moved, {-1.8f, 2.1f, 0});
    EXPECT_NEAR(piece->transform().position().x, -2.0f, 1e-4);
    EXPECT_NEAR(piece->transform().position().y, 2.0f, 1e-4);
    // Its collider switched off mid-drag: the reports keep coming.
    piece->getComponent<engine::BoxCollider2D>()->setEnabled(false);
    touch(TouchPhase::Moved, {-0.8f, 1.1f, 0});
    EXPECT_NEAR(piece->transform().position().x, -1.0f, 1e-4);
    touch(TouchPhase::Ended, {-0.8f, 1.1f, 0});
    EXPECT_EQ(piece->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_THAT(log, ElementsAre("pressed", "down event", "released", "up event"));
    EXPECT_EQ(drag->originalPosition, (Vec3{0, 0, 0}));
}

// Pressed at its centre, the piece has no grip offset and lands on 2.5, inside the spot. With the
// drag gone, neither the release hook nor the up event may follow.
TEST_F(ActivityDragTest, APieceIsMountedTheMomentItEntersItsSpotWithoutAReleaseAfter) {
    touch(TouchPhase::Began, {0, 0, 0});
    touch(TouchPhase::Moved, {2.5f, 0, 0});  // inside: mounted while the finger moves on
    touch(TouchPhase::Moved, {5, 0, 0});
    touch(TouchPhase::Ended, {5, 0, 0});
    EXPECT_EQ(piece->getComponent<TestPieceDrag>(), nullptr);
    EXPECT_THAT(log, ElementsAre("pressed", "down event"));
    // It stays where it was mounted; the later moves reached no drag.
    EXPECT_NEAR(piece->transform().position().x, 2.5f, 1e-4);
}

TEST(ActivityRectTest, EdgesAreOutside) {
    const ActivityRect r{-2.973f, -2.319f, 0.559f, 1.23f};
    EXPECT_TRUE(r.containsStrictly({-2.5f, 1.0f, 0}));
    // Each point lies on one edge while its other coordinate is inside, so a single inclusive
    // comparison would fail the test.
    for (Vec3 p :
         {Vec3{-2.973f, 1, 0}, Vec3{-2.319f, 1, 0}, Vec3{-2.5f, 0.559f, 0}, Vec3{-2.5f, 1.23f, 0}})
        EXPECT_FALSE(r.containsStrictly(p)) << p.x << "," << p.y;
}

}  // namespace
}  // namespace lantern
