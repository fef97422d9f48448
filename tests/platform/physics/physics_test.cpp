/*
 * Checks circle overlaps, rays and bounds hit tests on boxes and polygons placed by hand, together
 * with the log messages for unusable shapes and the work spent on keeping up with the scene. A
 * typical test builds objects with box(), asks a query and compares the names that come back,
 * often in order. Queries take in moved, added and removed objects on their own. A collider field
 * changed after its shape was built must be announced with shapeChanged().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/io/internal/json_fields.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/layers.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class PhysicsTest : public ::testing::Test {
  protected:
    // The size is written before a query has built the shape, so it needs no shapeChanged(). The
    // collider is returned so that a test can change it or reach its object.
    BoxCollider2D& box(const std::string& name, Vec3 pos, Vec2 size = {1, 1},
                       Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<BoxCollider2D>();
        c.size = size;
        return c;
    }
    // Keeps order and duplicates, so a collider reported twice would show in the comparison.
    static std::vector<std::string> names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->gameObject().name());
        return out;
    }
    static std::vector<std::string> names(const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits)
            out.push_back(h.collider->gameObject().name());
        return out;
    }
    // Returns what has been logged since the events were last cleared; a test that counts messages
    // of one step clears them first.
    std::vector<std::string> logLines() {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }
    Physics2D& physics() { return world.physics(); }
    World world;
};

TEST_F(PhysicsTest, OverlapReturnsEveryFindableColliderInHierarchyOrder) {
    auto& a = box("a", {0, 0, 0});
    box("b", {0.5f, 0, 0});
    box("a-child", {0.2f, 0.2f, 0}, {1, 1}, &a.transform());  // created last, ordered second
    box("trigger", {-0.3f, 0, 0}).isTrigger = true;
    box("disabled", {0, 0, 0}).setEnabled(false);
    box("inactive", {0, 0, 0}).gameObject().setActive(false);
    auto& hiddenParent = world.createObject("hidden-parent");
    box("under-inactive", {0, 0, 0}, {1, 1}, &hiddenParent.transform());
    // The object below stays active itself; it is the inactive parent that hides its collider.
    hiddenParent.setActive(false);
    box("ignored", {0, 0, 0}).gameObject().setLayer(Layers::kIgnoreRaycast);
    box("props", {0, 0, 0}).gameObject().setLayer(8);
    box("far", {5, 0, 0});

    // Without a mask the query finds triggers and ordinary layers such as 8 but leaves out the
    // ignore-raycast layer.
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0.5f)),
                ElementsAre("a", "a-child", "b", "trigger", "props"));
    // The wider mask adds "ignored", and it appears at its place in the hierarchy and not at the
    // end. Disabled and inactive colliders stay out whatever the mask.
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0.5f, Layers::kAll)),
                ElementsAre("a", "a-child", "b", "trigger", "ignored", "props"));
    // The mask has one bit for each layer, so bit 8 selects layer 8 alone.
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0.5f, LayerMask{1} << 8)),
                ElementsAre("props"));
    // Re-enabled and re-activated colliders come back.
    world.findPath("disabled")->getComponent<BoxCollider2D>()->setEnabled(true);
    hiddenParent.setActive(true);
    // Colliders that come back take their old place in the order: "props" was created after them
    // and is still last.
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0.1f)),
                ElementsAre("a", "a-child", "b", "trigger", "disabled", "under-inactive", "props"));
}

TEST_F(PhysicsTest, OverlapIsExactAtTheShapeEdgeAndCorner) {
    box("unit", {0, 0, 0});  // spans -0.5..0.5
    box("diamond", {3, 0, 0}).transform().setEulerAngles({0, 0, 45});
    // From (0.8, 0.8) to the corner at (0.5, 0.5) is 0.3 each way, and sqrt(0.09 + 0.09) gives
    // 0.424. The diamond's tips are sqrt(0.5) = 0.707 from its middle. The point 0.6 right and 0.6
    // up is within those bounds but about 0.35 from the slanted edge, out of reach of a radius of
    // 0.1.
    struct Case {
        Vec2 center;
        float radius;
        bool hitsUnit, hitsDiamond;
    } cases[] = {
        {{0.8f, 0}, 0.29f, false, false},                        // 0.01 short of the edge
        {{0.8f, 0}, 0.31f, true, false},                         // just over the edge
        {{0.8f, 0.8f}, 0.42f, false, false},                     // corner is 0.424 away
        {{0.8f, 0.8f}, 0.43f, true, false},                      //
        {{0, 0}, 0, true, false},                                // a point inside
        {{0.5f, 0}, 0, true, false},                             // a point on the edge
        {{3 + 0.6f, 0.6f}, 0.1f, false, false},                  // inside the diamond's bounds only
        {{3 + std::sqrt(0.5f) + 0.05f, 0}, 0.06f, false, true},  // near its tip
    };
    for (const Case& c : cases) {
        // Counting the name, with 0 or 1 expected, also fails if a collider is reported twice.
        auto found = names(physics().overlapCircleAll(c.center, c.radius));
        EXPECT_EQ(std::count(found.begin(), found.end(), "unit"), c.hitsUnit ? 1 : 0)
            << c.center.x << "," << c.center.y << " r " << c.radius;
        EXPECT_EQ(std::count(found.begin(), found.end(), "diamond"), c.hitsDiamond ? 1 : 0)
            << c.center.x << "," << c.center.y << " r " << c.radius;
    }
    // A negative radius or a centre that is not a number finds nothing, although a box lies at the
    // origin; a radius of 0 is valid and means a point.
    EXPECT_THAT(physics().overlapCircleAll({0, 0}, -1), IsEmpty());
    EXPECT_THAT(physics().overlapCircleAll({NAN, 0}, 1), IsEmpty());
}

TEST_F(PhysicsTest, DownwardRayReportsContainingCollidersFirstThenNearestFirst) {
    box("ground", {0, 0, 0}, {10, 1});  // contains the origin
    box("low", {0, -5, 0});             // top at -4.5
    box("mid", {0.2f, -3, 0});          // top at -2.5
    box("tie-first", {-0.3f, -8, 0});   // same top as tie-second
    box("tie-second", {0.3f, -8, 0});
    box("above", {0, 3, 0});
    box("beside", {2, -3, 0}, {1, 1});
    box("ignored", {0, -6, 0}).gameObject().setLayer(Layers::kIgnoreRaycast);
    auto& strip = box("strip", {0, 0.4f, 0}, {4, 0.4f});  // origin on its bottom edge
    strip.isTrigger = true;

    // The ray starts at y = 0.2, inside the ground, which spans -0.5 to 0.5. That is also the
    // bottom edge of the strip, 0.4 - 0.2, and an edge counts as inside.
    auto hits = physics().raycastAll({0, 0.2f}, {0, -1});
    ASSERT_THAT(names(hits),
                ElementsAre("ground", "strip", "mid", "low", "tie-first", "tie-second"));
    // Colliders that contain the start are reported at distance 0 with the start itself as the hit
    // point, and among themselves they keep hierarchy order.
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[1].distance, 0);
    EXPECT_EQ(hits[0].point, (Vec2{0, 0.2f}));
    // From 0.2 down to the top at -2.5 is 2.7; for "low", with its top at -4.5, it is 4.7.
    EXPECT_NEAR(hits[2].distance, 2.7f, 1e-4f);
    EXPECT_NEAR(hits[2].point.y, -2.5f, 1e-4f);
    EXPECT_NEAR(hits[3].distance, 4.7f, 1e-4f);
    EXPECT_FLOAT_EQ(hits[4].distance, hits[5].distance);

    // A length of 3 reaches "mid" at 2.7 and stops short of "low" at 4.7.
    EXPECT_THAT(names(physics().raycastAll({0, 0.2f}, {0, -1}, 3)),
                ElementsAre("ground", "strip", "mid"));
    // A ray of no length still reports what contains its start.
    EXPECT_THAT(names(physics().raycastAll({0, 0.2f}, {0, -1}, 0)), ElementsAre("ground", "strip"));
    // With the full mask "ignored" is met at 5.7, within the limit of 6.5, while the tied pair at
    // 7.7 is not.
    EXPECT_THAT(names(physics().raycastAll({0, 0.2f}, {0, -1}, 6.5f, Layers::kAll)),
                ElementsAre("ground", "strip", "mid", "low", "ignored"));
    EXPECT_THAT(names(physics().raycastAll({0, -10}, {0, -1})), IsEmpty());
    // The ground contains this start, yet a ray without a direction reports nothing, and neither
    // does one of negative length.
    EXPECT_THAT(physics().raycastAll({0, 0}, {0, 0}), IsEmpty());
    EXPECT_THAT(physics().raycastAll({0, 0}, {0, -1}, -1), IsEmpty());
    // Far above everything, an endless ray still reaches the lowest shape.
    EXPECT_THAT(names(physics().raycastAll({0, 5000}, {0, -2})),
                ElementsAre("above", "strip", "ground", "mid", "low", "tie-first", "tie-second"));
}

TEST_F(PhysicsTest, CollidersFollowMovedReparentedRotatedAndScaledTransforms) {
    auto& parent = world.createObject("parent");
    auto& c = box("child", {0, 0, 0}, {1, 1}, &parent.transform());
    auto at = [&](Vec2 p) { return !physics().overlapCircleAll(p, 0).empty(); };
    EXPECT_TRUE(at({0, 0}));

    parent.transform().setPosition({10, 0, 0});
    EXPECT_FALSE(at({0, 0}));
    EXPECT_TRUE(at({10, 0}));

    parent.transform().setLocalScale({4, 1, 1});
    // Four times as wide, the box reaches 2 to each side of x = 10, so 11.9 is just inside. Its
    // height is unchanged, so 0.6 above the middle is outside.
    EXPECT_TRUE(at({11.9f, 0}));
    EXPECT_FALSE(at({10, 0.6f}));

    parent.transform().setEulerAngles({0, 0, 90});  // now 1 wide, 4 tall
    EXPECT_TRUE(at({10, 1.9f}));
    EXPECT_FALSE(at({11.9f, 0}));

    auto& other = world.createObject("other");
    other.transform().setPosition({-20, 5, 0});
    // The child does not keep its world place: it sits at its local position under the new parent,
    // here exactly on it.
    c.transform().setParent(&other.transform(), false);
    EXPECT_TRUE(at({-20, 5}));
    EXPECT_FALSE(at({10, 0}));

    c.offset = {1, 0};  // a field set from code: picked up once told
    // With the offset the box spans x from -19.5 to -18.5, so its old centre at -20 is now
    // outside.
    c.shapeChanged();
    EXPECT_TRUE(at({-19, 5}));
    EXPECT_FALSE(at({-20, 5}));
}

TEST_F(PhysicsTest, ResyncsOnlyWhatMovedAndOncePerChangeNotPerQuery) {
    for (int i = 0; i < 20; ++i)
        box("b" + std::to_string(i), {static_cast<float>(i), 0, 0});
    // Lets the first sync build the boxes, so that the counts read next cover only later work.
    physics().overlapCircleAll({0, 0}, 1);
    const auto rebuilds = physics().rebuildCount();
    const auto orderPasses = physics().orderPassCount();
    for (int i = 0; i < 10; ++i) {
        physics().overlapCircleAll({0, 0}, 1);
        physics().raycastAll({0, 5}, {0, -1});
    }
    EXPECT_EQ(physics().rebuildCount(), rebuilds);
    world.findPath("b3")->transform().setPosition({3, 1, 0});
    // Two moves with no query between them are taken in together and cost a single rebuild.
    world.findPath("b3")->transform().setPosition({3, 2, 0});
    EXPECT_THAT(names(physics().overlapCircleAll({3, 2}, 0)), ElementsAre("b3"));
    EXPECT_THAT(names(physics().overlapCircleAll({3, 2}, 0)), ElementsAre("b3"));
    EXPECT_EQ(physics().rebuildCount(), rebuilds + 1);
    // Moving an object does not change its place in the hierarchy, so the order needs no new pass.
    EXPECT_EQ(physics().orderPassCount(), orderPasses);
    // The queries took in their changes without one full sync in the whole test.
    EXPECT_EQ(physics().fullSyncCount(), 0u);
}

TEST_F(PhysicsTest, ZeroScaleRemovesTheShapeUntilRestored) {
    auto& c = box("flat", {0, 0, 0});
    c.transform().setLocalScale({0, 1, 1});
    EXPECT_THAT(physics().overlapCircleAll({0, 0}, 1), IsEmpty());
    // The bounds test agrees with the query: without a shape there is nothing for a point to be
    // in.
    EXPECT_FALSE(c.boundsContain({0, 0, 0}));
    c.transform().setLocalScale({1, 1, 1});
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0)), ElementsAre("flat"));
    // One message in all: neither the bounds test nor the return to a usable scale adds another.
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_THAT(logLines()[0],
                ::testing::HasSubstr(
                    "BoxCollider2D on \"flat\" is scaled too small to have a shape (scale 0 x 1)"));
}

TEST_F(PhysicsTest, BadPolygonsAreRejectedWithAMessageAndNeverFound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases mark out what a usable polygon is: three to eight distinct, finite corners of
    // moderate size around a convex area, in either winding. A corner in the middle of a straight
    // edge is allowed, and a mirroring scale does no harm. Scale is judged as well, since a good
    // outline can shrink to nothing.
    struct Case {
        const char* label;
        std::vector<Vec2> points;
        Vec3 scale;
        const char* problem;  // empty: accepted
    } cases[] = {
        {"two corners", {{0, 0}, {1, 0}}, {1, 1, 1}, "has 2 corners"},
        {"none", {}, {1, 1, 1}, "has 0 corners"},
        {"nine corners",
         {{1, 0},
          {0.77f, 0.64f},
          {0.17f, 0.98f},
          {-0.5f, 0.87f},
          {-0.94f, 0.34f},
          {-0.94f, -0.34f},
          {-0.5f, -0.87f},
          {0.17f, -0.98f},
          {0.77f, -0.64f}},
         {1, 1, 1},
         "has 9 corners"},
        {"dented", {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}}, {1, 1, 1}, "is not convex"},
        {"bow tie", {{-1, -1}, {1, 1}, {1, -1}, {-1, 0.5f}}, {1, 1, 1}, "is not convex"},
        {"in a line", {{-1, 0}, {0, 0}, {1, 0}}, {1, 1, 1}, "has no area"},
        {"same corner twice",
         {{-1, -1}, {1, -1}, {1, -1}, {0, 1}},
         {1, 1, 1},
         "has corners 1 and 2 on top of each other"},
        {"not a number",
         {{-1, -1}, {1, -1}, {0, nan}},
         {1, 1, 1},
         "has a corner that is not a usable number"},
        {"far out",
         {{-1, -1}, {1e30f, -1}, {0, 1}},
         {1, 1, 1},
         "has a corner that is not a usable number"},
        {"zero scale",
         {{-1, -1}, {1, -1}, {0, 1}},
         {1, 0, 1},
         "is scaled too small to have a shape (scale 1 x 0)"},
        {"sliver after scaling",
         {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
         {1e-4f, 1e-4f, 1},
         "is scaled too small to have a shape (scale 0.0001 x 0.0001)"},
        {"clockwise", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, {1, 1, 1}, ""},
        {"mirrored by scale", {{-1, -1}, {1, -1}, {0, 1}}, {-2, 1, 1}, ""},
        {"eight corners",
         {{1, 0},
          {0.7f, 0.7f},
          {0, 1},
          {-0.7f, 0.7f},
          {-1, 0},
          {-0.7f, -0.7f},
          {0, -1},
          {0.7f, -0.7f}},
         {1, 1, 1},
         ""},
        {"corner on an edge", {{-1, -1}, {0, -1}, {1, -1}, {0, 1}}, {1, 1, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts the log afresh, so the count below belongs to this case alone.
        world.events().clear();
        GameObject& o = world.createObject(c.label);
        o.transform().setLocalScale(c.scale);
        // The points are replaced before the first query, so the outline a new collider starts
        // with is not judged or logged.
        o.addComponent<PolygonCollider2D>().points = c.points;
        auto found = names(physics().overlapCircleAll({0, 0}, 0.1f));
        const bool accepted = std::string(c.problem).empty();
        EXPECT_EQ(std::count(found.begin(), found.end(), c.label), accepted ? 1 : 0);
        // Read after the query, which is what takes in the new collider and judges its points.
        EXPECT_EQ(o.getComponent<PolygonCollider2D>()->hasShape(), accepted);
        EXPECT_EQ(o.getComponent<PolygonCollider2D>()->boundsContain({0, 0, 0}), accepted);
        // The accepted outlines contain the origin, so the ray hits at its start.
        EXPECT_EQ(physics().raycastAll({0, 0}, {0, -1}).size(), accepted ? 1u : 0u);
        if (accepted) {
            EXPECT_THAT(logLines(), IsEmpty());
        } else {
            // The shape was asked about by circle, bounds and ray, but the problem is logged once
            // and not once per question.
            ASSERT_EQ(logLines().size(), 1u);
            EXPECT_THAT(logLines()[0], ::testing::HasSubstr(std::string("PolygonCollider2D on \"") +
                                                            c.label + "\" " + c.problem));
        }
        // The next case uses the same spot and must find it empty, or the ray would count this
        // collider too.
        world.destroy(o);
    }
}

TEST_F(PhysicsTest, BoundsFollowRotationAndOnlyLiveCollidersContainPoints) {
    auto& c = box("bar", {1, 2, 3}, {4, 1});
    c.offset = {0.5f, 0};
    Bounds b = c.bounds();
    EXPECT_NEAR(b.center.x, 1.5f, 1e-5f);
    EXPECT_NEAR(b.size.x, 4, 1e-5f);
    // The bounds lie at the depth of the object, although the shape itself is flat.
    EXPECT_EQ(b.center.z, 3);
    // The quarter turn carries the offset along: (0.5, 0) becomes (0, 0.5), so the centre moves
    // from (1.5, 2) to (1, 2.5), and width and height change places.
    c.transform().setEulerAngles({0, 0, 90});
    b = c.bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.center.y, 2.5f, 1e-5f);
    EXPECT_NEAR(b.size.x, 1, 1e-5f);
    EXPECT_NEAR(b.size.y, 4, 1e-5f);

    // The top is now at 2.5 + 2 = 4.5, just above this point. The point's z of 0 does not count
    // against it, although the object is at 3.
    EXPECT_TRUE(c.boundsContain({1, 4.4f, 0}));
    c.setEnabled(false);
    EXPECT_FALSE(c.boundsContain({1, 4.4f, 0}));
    c.setEnabled(true);
    c.gameObject().setActive(false);
    EXPECT_FALSE(c.boundsContain({1, 4.4f, 0}));
}

TEST_F(PhysicsTest, BoundsHitTestPicksTheFrontMost) {
    // Half of the diagonal is sqrt(2) = 1.414, which is how far the bounds reach once it is
    // turned. The point (1.2, 1.2) is within them, though its 2.4 in sum is beyond the slanted
    // edge.
    auto& diamond = box("diamond", {0, 0, 0}, {2, 2});
    diamond.transform().setEulerAngles({0, 0, 45});
    box("back", {0, 0, 1}, {0.5f, 0.5f});
    box("front", {0.2f, 0, -1}, {0.5f, 0.5f});
    box("same-z-later", {-0.2f, 0, -1}, {0.5f, 0.5f});
    // Inside the diamond's bounds, outside its shape.
    EXPECT_EQ(physics().hitTestBounds({1.2f, 1.2f, 0}), &diamond);
    // The origin is within the bounds of all four. The two at z = -1 are in front of the rest, and
    // of those the later in the hierarchy wins.
    EXPECT_EQ(physics().hitTestBounds({0, 0, 0})->gameObject().name(), "same-z-later");
    // "same-z-later" ends at x = 0.05, so only "front", which runs from -0.05 to 0.45, is left at
    // that depth.
    EXPECT_EQ(physics().hitTestBounds({0.4f, 0, 0})->gameObject().name(), "front");
    EXPECT_EQ(physics().hitTestBounds({5, 5, 0}), nullptr);
}

TEST_F(PhysicsTest, RegistersBothColliderTypesWithTheirFields) {
    TypeRegistry types;
    registerPhysicsTypes(types);
    GameObject& o = world.createObject("o");
    for (const char* name : {"BoxCollider2D", "PolygonCollider2D"}) {
        const TypeInfo* info = types.find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_NE(info->findField("offset"), nullptr);
        EXPECT_NE(info->findField("isTrigger"), nullptr);
    }
    // The collider is made from its registered name alone and then handed to the object, with its
    // fields filled in afterwards from JSON values.
    auto& b = o.addComponent(types.find("BoxCollider2D")->create());
    FieldContext ctx;
    ctx.world = &world;
    const TypeInfo& box = *types.find("BoxCollider2D");
    EXPECT_EQ(readField(*box.findField("size"), b, Json::array({2, 3}), ctx), "");
    EXPECT_EQ(readField(*box.findField("isTrigger"), b, true, ctx), "");
    auto& p = o.addComponent(types.find("PolygonCollider2D")->create());
    const TypeInfo& poly = *types.find("PolygonCollider2D");
    EXPECT_EQ(readField(*poly.findField("points"), p, Json::parse("[[0,0],[1,0],[0,1]]"), ctx), "");
    // The casts are not checked at run time; they hold because each component was created from the
    // entry of that very type.
    EXPECT_EQ(static_cast<BoxCollider2D&>(b).size, (Vec2{2, 3}));
    EXPECT_TRUE(static_cast<BoxCollider2D&>(b).isTrigger);
    EXPECT_EQ(static_cast<PolygonCollider2D&>(p).points.size(), 3u);
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveTheMirror) {
    auto& c = box("gone", {0, 0, 0});
    box("stays", {0, 0, 0});
    world.destroy(c.gameObject());
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 1)), ElementsAre("stays"));
    EXPECT_EQ(physics().colliderCount(), 1u);
}

// Removal leaves holes that are closed later; whatever the moment of the
// removal, queries, counts and the order of reports stay as if the collider
// had never been there.
TEST_F(PhysicsTest, RemovalsAtAnyMomentKeepQueriesCountsAndOrder) {
    std::vector<BoxCollider2D*> boxes;
    for (int i = 0; i < 30; ++i)
        boxes.push_back(&box("b" + std::to_string(i), {0, 0, 0}));
    // Builds the boxes first, so the removals below act on colliders already taken in.
    physics().syncTransforms();
    std::vector<std::string> kept;
    for (int i = 0; i < 30; ++i) {
        // Of the 30 boxes, the ten whose number divides by three go and twenty stay.
        if (i % 3) {
            kept.push_back("b" + std::to_string(i));
            continue;
        }
        if (i % 2)
            boxes[i]->shapeChanged();  // gone while waiting for its rebuild
        // The pointer stays in the list but is dead from here on, so later loops must skip these
        // numbers.
        world.destroy(boxes[i]->gameObject());
    }
    box("late", {0, 0, 0});
    kept.push_back("late");
    // Asked before a query has run, so the count must be right without waiting for the next sync.
    EXPECT_EQ(physics().colliderCount(), kept.size());
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0.1f)), ElementsAreArray(kept));

    // Most of the rest at once: the holes outnumber the colliders mid-way.
    for (int i = 1; i < 28; ++i)
        if (i % 3)
            world.destroy(boxes[i]->gameObject());
    // Eighteen of the 21 are gone, leaving b28, b29 and "late".
    EXPECT_EQ(physics().colliderCount(), 3u);
    EXPECT_THAT(names(physics().overlapCircleAll({0, 0}, 0.1f)), ElementsAre("b28", "b29", "late"));

    // Shape problems found in one pass are logged in the order the colliders
    // joined, with a hole among them.
    world.events().clear();
    box("flat1", {0, 0, 0}, {0, 1});
    auto& fine = box("fine", {0, 0, 0});
    box("flat2", {0, 0, 0}, {0, 1});
    box("flat3", {0, 0, 0}, {0, 1});
    // Removed before it was ever synced, so the pass below meets its hole between "flat1" and
    // "flat2".
    world.destroy(fine.gameObject());
    physics().syncTransforms();
    EXPECT_THAT(logLines(), ElementsAre(HasSubstr("\"flat1\""), HasSubstr("\"flat2\""),
                                        HasSubstr("\"flat3\"")));
    // The three left from before and the three flat ones: a collider without a shape still counts.
    EXPECT_EQ(physics().colliderCount(), 6u);
}

}  // namespace
}  // namespace engine
