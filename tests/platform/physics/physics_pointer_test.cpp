/*
 * Drives whole frames with made-up touches and checks which components hear of the press, drag and
 * release. A press picks one object through its collider, and the later reports of that touch go
 * to the same object wherever the pointer moves. Components append to one shared log, so a test
 * compares a single list that shows both who was told and in what order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct PointerLog : Component {
    PointerLog(std::vector<std::string>& out, std::string label)
        : out(&out), label(std::move(label)) {}
    std::vector<std::string>* out;
    std::string label;
    void onPointerDown() override { out->push_back(label + ".down"); }
    void onPointerDrag() override { out->push_back(label + ".drag"); }
    void onPointerUp() override { out->push_back(label + ".up"); }
};

constexpr Vec2 kTap{700, 300};  // screen pixels
constexpr Vec2 kElsewhere{50, 50};

class PointerTest : public ::testing::Test {
  protected:
    // A unit box centred on the world point under `screen`, at depth z.
    GameObject& target(const std::string& name, float z, Vec2 screen = kTap,
                       Transform* parent = nullptr) {
        // Placing the target through the renderer's own mapping keeps the tests free of numbers
        // that depend on the camera.
        Vec3 p = world.render().screenToWorld(screen);
        GameObject& o = world.createObject(name, parent);
        o.transform().setPosition({p.x, p.y, z});
        o.addComponent<BoxCollider2D>();
        o.addComponent<PointerLog>(log, name);
        return o;
    }
    void touch(TouchPhase phase, Vec2 at = kTap) {
        FrameInput in;
        in.touches.push_back({0, phase, at});
        world.step(in);
    }
    // A frame with no touch in it at all, which is not the same as a touch that reports Ended.
    void noTouch() { world.step(FrameInput{}); }
    void pressDragRelease() {
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved, {720, 310});
        // A touch that is held still reports a drag too, which is why the expected logs show two
        // drags.
        touch(TouchPhase::Stationary, {720, 310});
        touch(TouchPhase::Ended, {720, 310});
    }
    // Declared before the world and so destroyed after it: the components in the world keep a
    // pointer to this list.
    std::vector<std::string> log;
    World world;
};

TEST_F(PointerTest, PressDragAndReleaseGoToTheNearestColliderUnderThePointer) {
    target("back", 1);
    GameObject& front = target("front", -1);
    front.addComponent<PointerLog>(log, "front2");  // every component on the object hears it
    // Its depth of -5 is nearer than the front one's -1, but it does not lie under the pointer and
    // must not take the press.
    target("aside", -5, kElsewhere);
    pressDragRelease();
    EXPECT_THAT(log, ElementsAre("front.down", "front2.down", "front.drag", "front2.drag",
                                 "front.drag", "front2.drag", "front.up", "front2.up"));
    log.clear();
    touch(TouchPhase::Moved);  // a stray move after the release reports nothing
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PointerTest, EqualDepthGoesToTheLaterInHierarchyOrder) {
    GameObject& first = target("first", 0);
    target("second", 0);
    target("child-of-first", 0, kTap, &first.transform());  // created last, ordered before second
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_THAT(log, ElementsAre("second.down", "second.up"));
}

TEST_F(PointerTest, PressesOnNothingOrOnUnfindableCollidersReportNothing) {
    target("off", 0).getComponent<BoxCollider2D>()->setEnabled(false);
    target("ignored", 0).setLayer(Layers::kIgnoreRaycast);
    target("hidden", 0).setActive(false);
    target("elsewhere", 0, kElsewhere);
    pressDragRelease();
    // Sliding onto a collider while held is not a press.
    touch(TouchPhase::Began);
    // The touch now rests on the collider of "elsewhere", which could have taken a press here.
    touch(TouchPhase::Moved, kElsewhere);
    touch(TouchPhase::Ended, kElsewhere);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PointerTest, DragAndReleaseOutliveTheColliderBeingDisabled) {
    GameObject& piece = target("piece", 0);
    touch(TouchPhase::Began);
    // The collider matters only for choosing the target at the press, so losing it does not end
    // the drag.
    piece.getComponent<BoxCollider2D>()->setEnabled(false);
    touch(TouchPhase::Moved, kElsewhere);  // far off the piece: still its drag
    touch(TouchPhase::Ended, kElsewhere);
    EXPECT_THAT(log, ElementsAre("piece.down", "piece.drag", "piece.up"));
}

TEST_F(PointerTest, ReportsStopWithTheObjectsActivityAndTheComponentsLife) {
    GameObject& piece = target("piece", 0);
    auto& second = piece.addComponent<PointerLog>(log, "second");
    touch(TouchPhase::Began);
    piece.setActive(false);
    touch(TouchPhase::Moved);
    // The press survives the inactive spell: the move made meanwhile is dropped, and the next one
    // is reported again.
    piece.setActive(true);
    touch(TouchPhase::Moved);
    world.destroy(second);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    EXPECT_THAT(log, ElementsAre("piece.down", "second.down", "piece.drag", "second.drag",
                                 "piece.drag", "piece.up"));
}

TEST_F(PointerTest, ATouchThatVanishesWithoutAnEndStillReleases) {
    target("piece", 0);
    touch(TouchPhase::Began);
    noTouch();
    // The second empty frame shows that the release is reported once and not repeated while no
    // touch is there.
    noTouch();
    EXPECT_THAT(log, ElementsAre("piece.down", "piece.up"));
}

TEST_F(PointerTest, PressFollowsTheShapeNotItsBounds) {
    Vec3 p = world.render().screenToWorld(kTap);
    GameObject& diamond = world.createObject("diamond");
    // Turned by 45 degrees, the unit box reaches 0.707 along each axis, so an offset of 0.45 is
    // within its bounds. The shape itself ends where the two offsets add up to 0.707, and here
    // they add up to 0.9.
    diamond.transform().setPosition({p.x + 0.45f, p.y + 0.45f, 0});
    diamond.transform().setEulerAngles({0, 0, 45});  // its bounds reach kTap, its shape does not
    diamond.addComponent<BoxCollider2D>();
    diamond.addComponent<PointerLog>(log, "diamond");
    ASSERT_TRUE(diamond.getComponent<BoxCollider2D>()->boundsContain(p));
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace engine
