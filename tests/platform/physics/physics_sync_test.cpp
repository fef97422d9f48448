// The mirror takes in only what changed: these tests change the hierarchy in
// every way the game does and check that queries answer as after a full pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds small scenes of unit boxes and reads query answers back as names. The queries take in
// pending changes themselves, so a test edits the hierarchy and asks straight away.
class PhysicsSyncTest : public ::testing::Test {
  protected:
    GameObject& boxed(const std::string& name, Vec3 pos, Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider2D>();
        return o;
    }
    // A radius of 0 asks about a single point. The list has one entry per collider, so an object
    // with two colliders appears twice, and the order is the one the query gave.
    std::vector<std::string> at(Vec2 p, float radius = 0) {
        std::vector<std::string> out;
        for (auto* c : world.physics().overlapCircleAll(p, radius))
            out.push_back(c->gameObject().name());
        return out;
    }
    Physics2D& physics() { return world.physics(); }
    World world;
};

TEST_F(PhysicsSyncTest, MovedParentsCarryTheCollidersOfTheirWholeSubtree) {
    auto& parent = world.createObject("parent");  // no collider of its own
    auto& child = boxed("child", {0, 0, 0}, &parent.transform());
    boxed("grandchild", {0, 0, 0}, &child.transform());
    boxed("bystander", {0, 0, 0});
    EXPECT_THAT(at({0, 0}), ElementsAre("child", "grandchild", "bystander"));
    // Read after a query, so that the first building of the shapes is not part of the difference
    // measured below.
    const auto rebuilds = physics().rebuildCount();

    parent.transform().setPosition({5, 0, 0});
    EXPECT_THAT(at({0, 0}), ElementsAre("bystander"));
    EXPECT_THAT(at({5, 0}), ElementsAre("child", "grandchild"));
    // One rebuild for the child and one for the grandchild, although two queries followed the
    // move.
    EXPECT_EQ(physics().rebuildCount(), rebuilds + 2);  // the bystander stays as it was

    parent.transform().setLocalScale({3, 1, 1});
    child.transform().setEulerAngles({0, 0, 90});  // 1 wide, 3 tall
    // The boxes now reach 1.5 up and down from the middle. A point 1.4 above is inside only if the
    // turn was taken in, and one 1.4 to the side only if it was not.
    EXPECT_THAT(at({5, 1.4f}), ElementsAre("child", "grandchild"));
    EXPECT_THAT(at({6.4f, 0}), IsEmpty());
}

TEST_F(PhysicsSyncTest, ReparentingAndSiblingOrderChangeResultOrderWithoutRenumbering) {
    auto& a = boxed("a", {0, 0, 0});
    auto& b = boxed("b", {0, 0, 0});
    auto& c = boxed("c", {0, 0, 0});
    EXPECT_THAT(at({0, 0}), ElementsAre("a", "b", "c"));
    // The edits below must find room in the existing order; the count is compared again at the end
    // of the test.
    const auto passes = physics().orderPassCount();

    c.transform().setParent(&a.transform());  // a's subtree now holds c
    EXPECT_THAT(at({0, 0}), ElementsAre("a", "c", "b"));
    b.transform().setSiblingIndex(0);
    EXPECT_THAT(at({0, 0}), ElementsAre("b", "a", "c"));
    c.transform().setParent(nullptr);  // the last root
    EXPECT_THAT(at({0, 0}), ElementsAre("b", "a", "c"));
    a.transform().setSiblingIndex(5);  // clamped: last
    EXPECT_THAT(at({0, 0}), ElementsAre("b", "c", "a"));
    // The same order decides the front-most on equal z and the ray's ties.
    EXPECT_EQ(physics().frontMostAt({0, 0}), a.getComponent<Collider2D>());
    b.transform().setSiblingIndex(2);
    EXPECT_EQ(physics().frontMostAt({0, 0}), b.getComponent<Collider2D>());
    // The origin lies inside all three boxes, so the hits tie at distance 0 and come in hierarchy
    // order: c, a, b. The front-most pick goes the other way and takes the last.
    auto hits = physics().raycastAll({0, 0}, {0, -1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "c");
    EXPECT_EQ(hits[2].collider, b.getComponent<Collider2D>());

    // Re-parented without keeping the world place: moves with the new parent.
    a.transform().setPosition({10, 0, 0});
    c.transform().setParent(&a.transform(), false);
    EXPECT_THAT(at({10, 0}), ElementsAre("a", "c"));
    EXPECT_EQ(physics().orderPassCount(), passes);
}

TEST_F(PhysicsSyncTest, ActivityIsSeenAtOnceAndMovesWhileInactiveCount) {
    auto& parent = boxed("parent", {0, 0, 0});
    boxed("child", {0, 0, 0}, &parent.transform());
    EXPECT_THAT(at({0, 0}), ElementsAre("parent", "child"));
    parent.setActive(false);
    EXPECT_THAT(at({0, 0}), IsEmpty());
    parent.transform().setPosition({4, 0, 0});
    // This query falls between the move and the reactivation: it must not use up the pending move
    // while the colliders are hidden.
    EXPECT_THAT(at({4, 0}), IsEmpty());
    parent.setActive(true);
    EXPECT_THAT(at({4, 0}), ElementsAre("parent", "child"));
    EXPECT_THAT(at({0, 0}), IsEmpty());
}

// Colliders joining or leaving during a frame, and a prop moved and asked
// about twice in one update.
class Scripted : public Component {
  public:
    // Starts as a function that does nothing, because calling an empty std::function would throw
    // if a frame ran before the test set its own.
    std::function<void()> onUpdate = [] {};
    void update() override { onUpdate(); }
};

TEST_F(PhysicsSyncTest, CollidersAddedRemovedAndMovedMidFrameAreSeenAtOnce) {
    auto& first = boxed("first", {0, 0, 0});
    auto& second = boxed("second", {0, 0, 0});
    auto& prop = boxed("prop", {3, 0, 0});
    auto& script = world.createObject("script").addComponent<Scripted>();
    // One frame passes with the empty callback, so the edits below meet colliders that were there
    // before the frame began.
    world.step({});
    std::vector<std::vector<std::string>> seen;
    // The callback holds references to locals of this test, so no frame may be stepped once the
    // test body has returned.
    script.onUpdate = [&] {
        // The edits happen once only; a second run would add more colliders and change the counts.
        if (!seen.empty())
            return;
        first.addComponent<PolygonCollider2D>();  // first's second collider
        world.createObject("late", &first.transform()).addComponent<BoxCollider2D>();
        seen.push_back(at({0, 0}));
        world.destroy(*second.getComponent<BoxCollider2D>());  // gone before the end of frame
        seen.push_back(at({0, 0}));
        prop.transform().setPosition({0, 0, 0});
        seen.push_back(at({0, 0}));
        // The query just made has already taken in the first move, so this second one in the same
        // update has to be noticed afresh.
        prop.transform().setPosition({0, 2, 0});
        seen.push_back(at({0, 0}));
        seen.push_back(at({0, 2}));
    };
    world.step({});
    // Shows that the callback ran to its end, and guards the indexing below.
    ASSERT_EQ(seen.size(), 5u);
    // "first" is listed for both of its colliders, and "late" comes before "second" because it is
    // a child of "first".
    EXPECT_THAT(seen[0], ElementsAre("first", "first", "late", "second"));
    EXPECT_THAT(seen[1], ElementsAre("first", "first", "late"));
    EXPECT_THAT(seen[2], ElementsAre("first", "first", "late", "prop"));
    EXPECT_THAT(seen[3], ElementsAre("first", "first", "late"));
    EXPECT_THAT(seen[4], ElementsAre("prop"));
    EXPECT_THAT(at({0, 0}), ElementsAre("first", "first", "late"));
    // Two on "first", one on "late" and one on "prop"; the one taken from "second" no longer
    // counts.
    EXPECT_EQ(physics().colliderCount(), 4u);
}

// Children appended one after another between two neighbours halve the room
// between them until it runs out; the renumbering then is invisible.
TEST_F(PhysicsSyncTest, OrderStaysExactWhenTheRoomBetweenKeysRunsOut) {
    auto& a = boxed("a", {0, 0, 0});
    boxed("b", {0, 0, 0});
    // Asked only so that the work of the first sync is over before the passes are counted.
    at({0, 0});
    const auto passes = physics().orderPassCount();
    std::vector<std::string> expected{"a"};
    for (int i = 0; i < 100; ++i) {
        expected.push_back("c" + std::to_string(i));
        // Each new child becomes the last one under a, so its place is between the previous child
        // and b, where the gap keeps shrinking.
        boxed(expected.back(), {0, 0, 0}, &a.transform());
        // The extra one is b, which joins the expected list only after the loop. Asking on each
        // turn makes the order take in one insertion at a time.
        ASSERT_EQ(at({0, 0}).size(), expected.size() + 1) << i;
    }
    expected.push_back("b");
    EXPECT_EQ(at({0, 0}), expected);
    // At least one renumbering must happen, or the gap never ran out and the test proved nothing.
    // At most four for 100 insertions shows that it stays rare.
    EXPECT_GT(physics().orderPassCount(), passes);
    EXPECT_LT(physics().orderPassCount(), passes + 5);
}

// A long stretch without a query: objects come, move and go, and the list
// of changed transforms must forget every one that went.
TEST_F(PhysicsSyncTest, ObjectsComingAndGoingBetweenQueriesLeaveNothingBehind) {
    std::vector<GameObject*> alive;
    for (int i = 0; i < 600; ++i) {
        alive.push_back(&boxed("o" + std::to_string(i), {0, 0, 0}));
        alive.back()->transform().setPosition({static_cast<float>(i), 0, 0});
        // Two turns out of three also destroy an object, so of 600 created 200 are left. No query
        // runs in this loop, so those destroyed still have their changes pending.
        if (i % 3 != 2) {
            world.destroy(*alive[alive.size() / 2]);
            // The size has not changed since the line above, so this is the same index as the
            // object just destroyed. Erasing keeps the rest in creation order, which is the order
            // expected from the query.
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(alive.size() / 2));
        }
    }
    for (GameObject* o : alive)
        o->transform().setPosition({o->transform().position().x, 5, 0});
    std::vector<std::string> expected;
    for (GameObject* o : alive)
        expected.push_back(o->name());
    // The circle spans x from -100 to 700 and so covers every x from 0 to 599 that a survivor can
    // have.
    EXPECT_EQ(at({300, 5}, 400), expected);
    // Nothing may be left at the old height: the boxes moved to y = 5 and now begin at 4.5.
    EXPECT_THAT(at({300, 0}, 0.4f), IsEmpty());
}

// Random edits of every kind, a few at a time between queries: the answers
// must equal those of a full pass, in the order a walk of the hierarchy gives.
struct Lcg {
    // A fixed seed makes a failing round come out the same on the next run.
    std::uint32_t state = 2024;
    // Gives 0 to n - 1; n must not be 0. The state wraps around in unsigned arithmetic, and the
    // low bits are shifted away because in such a generator they repeat after short cycles.
    std::uint32_t next(std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
    // Picks one of 1001 evenly spaced values with both ends included; between(-3, 3) moves in
    // steps of 0.006.
    float between(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(next(1001)) / 1000;
    }
};

TEST_F(PhysicsSyncTest, RandomEditsAnswerAsAFullPassInHierarchyOrder) {
    Lcg rng;
    std::vector<GameObject*> objects;
    // Drops the pointers whose objects are no longer in the world. It compares addresses and does
    // not follow them, so it may run when some already dangle, and it also catches children that
    // went with their parent.
    auto live = [&] {
        std::set<GameObject*> left;
        world.forEachObject([&](GameObject& o) { left.insert(&o); });
        std::erase_if(objects, [&](GameObject* o) { return !left.count(o); });
    };
    // The list must not be empty, since the generator divides by its size.
    auto pick = [&]() -> GameObject& {
        return *objects[rng.next(static_cast<std::uint32_t>(objects.size()))];
    };
    // Objects 0, 1 and 2 and every third one after them become roots. The others hang under a
    // random object with a lower number, which therefore exists already.
    for (int i = 0; i < 30; ++i)
        objects.push_back(
            &boxed("o" + std::to_string(i), {rng.between(-3, 3), rng.between(-3, 3), 0},
                   i % 3 && i > 2 ? &objects[rng.next(static_cast<std::uint32_t>(i))]->transform()
                                  : nullptr));
    int made = 30;
    // The answer to compare with, found by walking the hierarchy and asking each collider
    // directly, without a spatial query.
    auto reference = [&] {
        std::vector<Collider2D*> out;
        world.forEachObject([&](GameObject& o) {
            for (auto* c : o.getComponents<Collider2D>())
                if (c->isQueryable() && c->hasShape())
                    out.push_back(c);
        });
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        // One to three edits are gathered before the next query, so changes of different kinds
        // must also work when taken in together.
        for (std::uint32_t edits = 1 + rng.next(3); edits-- > 0;) {
            GameObject& o = pick();
            Transform& t = o.transform();
            switch (rng.next(9)) {
                case 0:
                case 1:
                    t.setPosition({rng.between(-3, 3), rng.between(-3, 3), 0});
                    break;
                case 2:
                    // The limits are reciprocal and close to 1, so scales multiplied down a deep
                    // chain do not soon become too small for a shape.
                    t.setLocalScale({rng.between(0.8f, 1.25f), rng.between(0.8f, 1.25f), 1});
                    t.setEulerAngles({0, 0, rng.between(0, 90)});
                    break;
                case 3: {
                    GameObject& p = pick();
                    // A parent from beneath t would close a loop, so t becomes a root instead, as
                    // it also does in a quarter of the other cases. The last argument varies
                    // whether the world place is kept.
                    t.setParent(
                        p.transform().isChildOf(t) || rng.next(4) == 0 ? nullptr : &p.transform(),
                        rng.next(2) == 0);
                    break;
                }
                case 4:
                    // May lie past the last sibling, which puts the object at the end.
                    t.setSiblingIndex(static_cast<int>(rng.next(6)));
                    break;
                case 5:
                    o.setActive(!o.activeSelf());
                    break;
                case 6:
                    // Half the time a collider is added and otherwise the first one is removed, so
                    // objects come to have none, one or several.
                    if (rng.next(2))
                        o.addComponent<PolygonCollider2D>();
                    else if (auto* c = o.getComponent<Collider2D>())
                        world.destroy(*c);
                    break;
                case 7:
                    objects.push_back(&boxed("o" + std::to_string(made++),
                                             {rng.between(-3, 3), 0, 0},
                                             rng.next(2) ? &t : nullptr));
                    break;
                case 8:
                    // Destroying only while more than 10 objects are listed keeps the scene from
                    // emptying.
                    if (objects.size() > 10 && rng.next(3) == 0) {
                        world.destroy(o);
                        // Must follow at once, because another edit in this same round may pick
                        // from the list.
                        live();
                    }
                    break;
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const Vec2 probe{rng.between(-3, 3), rng.between(-3, 3)};
        // Wide enough to take in the whole scene, so it can be compared with the full walk, order
        // included.
        const auto all = physics().overlapCircleAll({0, 0}, 1e5f);
        const auto near = physics().overlapCircleAll(probe, 0.7f);
        const auto ray = physics().raycastAll({probe.x, 10}, {0, -1});
        Collider2D* front = physics().frontMostAt(probe);
        ASSERT_EQ(all, reference());
        // The same questions are put again after an explicit sync. A change missed by the queries
        // above would show up as a different answer here.
        physics().syncTransforms();
        ASSERT_EQ(physics().overlapCircleAll(probe, 0.7f), near);
        const auto fullRay = physics().raycastAll({probe.x, 10}, {0, -1});
        ASSERT_EQ(fullRay.size(), ray.size());
        for (std::size_t i = 0; i < ray.size(); ++i) {
            EXPECT_EQ(fullRay[i].collider, ray[i].collider);
            // Compared exactly and not nearly: both routes must arrive at the same numbers.
            EXPECT_EQ(fullRay[i].distance, ray[i].distance);
        }
        ASSERT_EQ(physics().frontMostAt(probe), front);
    }
}

}  // namespace
}  // namespace engine
