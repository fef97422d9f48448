// Thread attachers: the thread made from its template, its ends and the rope
// between them, and where the tied prop comes to rest.
#include <gmock/gmock.h>

#include "characters/attacher_objects.h"
#include "characters/character_fixture.h"

namespace lantern::testing {
namespace {

class ThreadTest : public CharacterTest {
  protected:
    // Runs before each test and again by hand for each case of the tied-drop test, so it has to
    // build the whole scene and reassign every raw pointer member. Only material outlives such a
    // rebuild.
    void SetUp() override {
        buildRoom();
        templ = &object("Thread Template");
        templ->addComponent<engine::LineRenderer>();
        std::vector<engine::Transform*> points;
        for (int i = 0; i < 5; ++i)
            points.push_back(&object("P" + std::to_string(i), {}, &templ->transform()).transform());
        // A rope of 4 is longer than the 2.5 between the tied ends, so it starts slack. Order
        // matters: index 0 becomes the anchor end and index 4 the prop end.
        addConfigured<ThreadRenderer>(*templ, [&](ThreadRenderer& t) {
            t.ropeLength = 4;
            for (auto* p : points)
                t.arrayOfThreadPoints.emplace_back(*p);
        });
        // The template is switched off, yet the thread made from it must be active, which the
        // first test checks.
        templ->setActive(false);
        knot = &object("Knot", {-2, -3, 0});
        auto& b = object("Balloon", {-2, 0, 0});
        sprite(b, {0.8f, 1}, 9);
        box(b, {0.8f, 1});
        // The position is in world space, half a unit below the balloon's centre. As a child it
        // keeps that offset when the balloon moves.
        auto& end = object("String End", {-2, -0.5f, 0}, &b.transform());
        material->color = {0.5f, 1, 1, 1};
        balloon = &addConfigured<AttacherObjects>(b, [&](AttacherObjects& a) {
            a.startingStaticPoint = knot->transform();
            a.endingMovingPoint = end.transform();
            a.ThreadTemplate = *templ;
            a.threadColor = {1, 0, 0, 0.3f};
            a.threadWidth = 0.04f;
            a.threadMaterial = material;
        });
    }
    engine::Vec3 threadPoint(int i) {
        return balloon->thread()->arrayOfThreadPoints[std::size_t(i)]->position();
    }
    engine::GameObject* templ = nullptr;
    engine::GameObject* knot = nullptr;
    AttacherObjects* balloon = nullptr;
    std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
};

TEST_F(ThreadTest, EnablingTiesAnOpaqueThreadFromTheAnchorToTheProp) {
    ThreadRenderer* thread = balloon->thread();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->gameObject().activeSelf());
    // The thread stands at the top level, not under the balloon, so it does not inherit the
    // balloon's movement.
    EXPECT_EQ(thread->transform().parent(), nullptr);
    auto* line = thread->gameObject().getComponent<engine::LineRenderer>();
    EXPECT_EQ(line->startColor, (engine::Color{1, 0, 0, 1})) << "opaque whatever the alpha";
    EXPECT_EQ(line->endColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(line->startWidth, 0.04f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.04f);
    EXPECT_EQ(line->material, material);

    frame();
    EXPECT_EQ(threadPoint(0), (engine::Vec3{-2, -3, 0}));
    EXPECT_EQ(threadPoint(4), (engine::Vec3{-2, -0.5f, 0}));
    ASSERT_EQ(line->positionCount(), 5);
    EXPECT_EQ(line->position(4), threadPoint(4));

    // The anchor end stays where it was tied; the prop end follows the prop.
    knot->transform().setPosition({5, 5, 0});
    // Moves the balloon 2 to the right, so its string end goes from (-2, -0.5) to (0, -0.5), while
    // the moved knot must leave point 0 alone.
    balloon->gameObject().transform().setPosition({0, 0, 0});
    frame();
    EXPECT_EQ(threadPoint(0), (engine::Vec3{-2, -3, 0}));
    EXPECT_EQ(threadPoint(4), (engine::Vec3{0, -0.5f, 0}));
}

TEST_F(ThreadTest, TheInnerPointsHangAsARopeAndGoStraightWhenPulledTaut) {
    frame();
    // Ends 2.5 apart on a 4-unit rope: the middle sags below the straight line.
    const engine::Vec3 straight = engine::lerp(threadPoint(0), threadPoint(4), 0.5f);
    // The ends are at y = -3 and y = -0.5, so the straight middle is at -1.75 and the rope's
    // middle must hang below -2.75.
    EXPECT_LT(threadPoint(2).y, straight.y - 1);
    EXPECT_NEAR(threadPoint(2).x, straight.x, 1e-4f);
    // The string end lands at (3, 1.5), about 6.7 from the anchor at (-2, -3). That exceeds the
    // rope's 4, so no slack is left to sag.
    balloon->gameObject().transform().setPosition({3, 2, 0});  // 7 units away: taut
    frame();
    frame();
    const engine::Vec3 taut = engine::lerp(threadPoint(0), threadPoint(4), 0.5f);
    EXPECT_NEAR(threadPoint(2).y, taut.y, 1e-4f);
}

// One drop at the same spot with different things under it. freePoint counts only when area is
// set; staysAway tells whether the balloon rests there or returns to its start.
struct TiedDrop {
    const char* what;
    bool area, freePoint, floor;
    bool staysAway;
};

TEST_F(ThreadTest, ATiedPropStaysOnAFreePointAndSpringsBackFromAnywhereElse) {
    const TiedDrop cases[] = {
        {"a free point", true, true, false, true},
        {"a full area and nothing else", true, false, false, false},
        {"the floor", false, false, true, false},
    };
    for (const TiedDrop& c : cases) {
        SCOPED_TRACE(c.what);
        world.clearScene();
        // Class-wide values survive clearScene(), so they are reset before SetUp() builds the next
        // case. The first pass also throws away the scene built before the test began.
        resetCoreClassWideState();
        resetCharacterClassWideState();
        SetUp();
        if (c.floor)
            ground("Floor", {3, -2, 0}, {4, 0.4f});
        if (c.area) {
            // The hook has a single point, so one Coat parented to it makes the area full. The
            // balloon is allowed there either way, which leaves the taken point as the only reason
            // to refuse it.
            PlacingObjectData& hook = area("Hook", {3, -2, 0}, {1, 1}, 1);
            if (!c.freePoint)
                object("Coat", {}, hook.arrayOfPoints[0].get());
            allow(*balloon, hook);
        }
        frame();
        const int startOrder = balloon->GetLowesetSortingOrder();
        down({-2, 0, 0});
        move({3, -2.1f, 0});
        up();
        settle(0.2f);
        // Checked in every case: 0.2 s after release a returning balloon must still be on its way,
        // so a jump straight home fails. By 0.4 s it must have arrived.
        EXPECT_GT(engine::distance(pos(balloon->gameObject()), {-2, 0, 0}), 0.1f) << "gliding";
        settle(0.2f);
        if (c.staysAway) {
            EXPECT_LT(engine::distance(pos(balloon->gameObject()), {3, -2, 0}), 1e-4f);
        } else {
            EXPECT_LT(engine::distance(pos(balloon->gameObject()), {-2, 0, 0}), 1e-4f);
            // Going home also has to undo the sorting changes of the drag, both the order and the
            // layer.
            EXPECT_EQ(balloon->GetLowesetSortingOrder(), startOrder);
            EXPECT_EQ(
                balloon->gameObject().getComponent<engine::SpriteRenderer>()->sortingLayerName,
                "Default");
        }
    }
}

TEST_F(ThreadTest, TheThreadGoesWithTheAttacher) {
    const engine::GameObject* thread = &balloon->thread()->gameObject();
    // The id is taken first because the pointer must not be followed once the object is gone.
    // Having no parent, the thread cannot disappear through the balloon's hierarchy; it has to be
    // removed along with the attacher.
    const std::uint64_t id = thread->id();
    world.destroy(balloon->gameObject());
    EXPECT_EQ(world.object(id), nullptr);
}

}  // namespace
}  // namespace lantern::testing
