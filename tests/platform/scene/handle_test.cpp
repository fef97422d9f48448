/*
 * Checks how handles and ids behave when objects are destroyed, slots are used again, or two
 * worlds exist side by side. It also checks how the world reacts to calls made at a forbidden
 * moment. Destruction outside a frame or walk takes effect at once, while inside a walk it waits
 * for the end. The last part depends on the build: debug builds must stop with a message, and
 * release builds must carry on with a defined result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/handle.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

// Runs whatever the test stores in it during the update, which is how a test gets to call the
// world in the middle of a frame.
struct Probe : Component {
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate)
            onUpdate();
    }
};

void frame(World& w) {
    w.step(FrameInput{});
}

TEST(HandleTest, AStaleHandleStaysEmptyWhenItsSlotIsUsedAgain) {
    World world;
    GameObject& first = world.createObject("first");
    Ref<GameObject> stale(first);
    const std::uint64_t staleId = first.id();
    world.destroy(first);  // outside a frame: gone at once, its slot free
    // The freed slot is used again, by a later generation.
    GameObject& next = world.createObject("next");
    // The id differs although the slot may be the same, so an old id or handle cannot resolve to
    // the new object.
    EXPECT_NE(next.id(), staleId);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_EQ(world.object(staleId), nullptr);
    EXPECT_FALSE(Ref<GameObject>::fromId(world, staleId));
    EXPECT_EQ(Ref<GameObject>::fromId(world, next.id()).get(), &next);
}

// The two objects share a name and are made in the same order, so telling them apart depends on
// the world and not on name or slot.
TEST(HandleTest, HandlesResolveInTheWorldOfTheirTarget) {
    World a;
    World b;
    GameObject& inA = a.createObject("same name");
    GameObject& inB = b.createObject("same name");
    Ref<Transform> ra(inA.transform());
    Ref<GameObject> rb(inB);
    EXPECT_EQ(ra.get(), &inA.transform());
    EXPECT_EQ(rb.get(), &inB);
    EXPECT_EQ(ra.world(), &a);
    EXPECT_TRUE(a.owns(ra.id()));
    EXPECT_FALSE(b.owns(ra.id()));
    EXPECT_FALSE(ra.sameTarget(Ref<Transform>(inB.transform())));
}

// Object b is destroyed while a is being visited, yet the walk still reaches it. It disappears
// once the walk has ended.
TEST(HandleTest, WhatAWalkDestroysGoesWhenTheWalkIsOver) {
    World world;
    GameObject& a = world.createObject("a");
    world.createObject("b");
    std::vector<std::string> seen;
    world.forEachObject([&](GameObject& o) {
        seen.push_back(o.name());
        if (&o == &a)
            world.destroy(*world.findPath("b"));
    });
    EXPECT_THAT(seen, ::testing::ElementsAre("a", "b"));
    EXPECT_EQ(world.findPath("b"), nullptr);
}

#ifndef NDEBUG
// Programmer errors stop debug and sanitizer builds, saying what went wrong.
TEST(PreconditionDeathTest, BrokenEnginePreconditionsStopWithAMessage) {
    // This style runs each death test in a freshly started process instead of continuing in a
    // forked one. The statements that die do so in that child, so the worlds here are still intact
    // for the next check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world;
    World other;
    TypeRegistry types;
    world.setTypeRegistry(&types);
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    GameObject& foreign = other.createObject("foreign");

    EXPECT_DEATH(world.object(foreign.id()), "id or handle of another world");
    EXPECT_DEATH(world.destroy(foreign), "destroy was given an object of another world");
    EXPECT_DEATH(a.transform().setParent(&foreign.transform()), "parent of another world");
    // Setting the parent to null counts as a change of the hierarchy even though b has no parent
    // already.
    EXPECT_DEATH(world.forEachObject([&](GameObject&) { b.transform().setParent(nullptr); }),
                 "re-parented or reordered while forEachObject walked");
    // The registry set above has no entry for this component, so copying its object must fail on
    // the type.
    a.addComponent<Probe>();
    EXPECT_DEATH(world.instantiate(a), "type is not registered");
    // Steps the world from inside its own update, so the outer frame is still running when the
    // inner one starts.
    a.getComponent<Probe>()->onUpdate = [&] { frame(world); };
    EXPECT_DEATH(frame(world), "World::step was called during a frame");
    a.getComponent<Probe>()->onUpdate = [&] { world.clearScene(); };
    EXPECT_DEATH(frame(world), "clearScene was called during a frame");
}
#else
// Release builds leave the checks out and take the sound way instead.
TEST(PreconditionFallbackTest, ReleaseBuildsCarryOnSoundly) {
    World world;
    World other;
    GameObject& a = world.createObject("a");
    GameObject& foreign = other.createObject("foreign");
    EXPECT_EQ(world.object(foreign.id()), nullptr);
    // The foreign parent is refused, and the object stays at the root of its own world.
    a.transform().setParent(&foreign.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    a.addComponent<Probe>().onUpdate = [&] { world.clearScene(); };
    frame(world);  // the scene goes at the end of the frame, not under the update
    EXPECT_EQ(world.findPath("a"), nullptr);
}
#endif

}  // namespace
}  // namespace engine
