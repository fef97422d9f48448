// Where a character comes to rest when the child lets go of it: areas under
// its feet, the ground, the ground below, and otherwise back where the drag
// began; and the depth sorting of characters standing close together.
#include <gmock/gmock.h>

#include "characters/character_fixture.h"
#include "core/height_order.h"

#include <limits>

namespace lantern::testing {
namespace {

using ::testing::Contains;

class CharacterDropTest : public CharacterTest {
  protected:
    void SetUp() override { buildRoom(); }
    // Grabs the character by the middle of its collider and lets go with its
    // feet at `to`.
    void dropAt(CharacterManager& c, engine::Vec3 to) {
        const engine::Vec3 grip{0, 0.8f, 0};
        drag(pos(c.gameObject()) + grip * c.gameObject().transform().lossyScale().y, to + grip);
    }
    static int lowest(const CharacterManager& c) { return c.GetLowesetSortingOrder(); }
    PlacingObjectData& chair(engine::Vec3 at, std::shared_ptr<engine::AnimationClip> sit) {
        PlacingObjectData& a = area("Chair", at, {1, 1}, 1);
        a.clipToPlay = sit;
        a.sortingOrderOfPlacingObject = 300;
        a.isManualMode = true;
        return a;
    }
};

TEST_F(CharacterDropTest, OnAFullAreaAndTheGroundItStaysWhereDroppedAndIsSortedByItsHeight) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    PlacingObjectData& bench = area("Bench", {2, -3, 0}, {1, 1}, 1);
    prop("Teddy", pos(bench.arrayOfPoints[0]->gameObject()), {0.3f, 0.3f})
        .gameObject()
        .transform()
        .setParent(bench.arrayOfPoints[0].get(), true);
    CharacterManager& kid = character("Kid", {-2, -3, 0});
    allow(kid, bench);
    frame();
    dropAt(kid, {2, -3, 0});
    EXPECT_EQ(kid.gameObject().transform().parent(), nullptr);
    EXPECT_NEAR(pos(kid.gameObject()).x, 2, 1e-4f);
    EXPECT_EQ(lowest(kid), 700 * 42);
    EXPECT_EQ(layerOf(kid), "Default");
    EXPECT_FALSE(kid.isInCharacterBar);
    EXPECT_EQ(kid.gameObject().transform().localScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(CharacterDropTest, OverAnAreaWithoutPointsFoundBelowItKeepsItsXAndSlidesToTheAreasHeight) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    PlacingObjectData& rug = area("Rug", {-3, -2.5f, 0}, {2, 0.4f});
    rug.sortingOrderOfPlacingObject = 77;
    rug.isManualMode = true;
    CharacterManager& kid = character("Kid", {3, -3, 0});
    allow(kid, rug);
    frame();
    dropAt(kid, {-3.2f, 0, 0});
    EXPECT_EQ(kid.gameObject().transform().parent(), &rug.transform());
    EXPECT_NEAR(pos(kid.gameObject()).x, -3.2f, 1e-4f);
    EXPECT_NEAR(pos(kid.gameObject()).y, -2.5f, 1e-4f);
    EXPECT_EQ(lowest(kid), 77);
    EXPECT_THAT(logs(), Contains("We raycasted and get an area with points or nor.."));
}

TEST_F(CharacterDropTest, NeighboursWithinReachAreSortedTenApartFromTheDroppedCharactersHeight) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    CharacterManager& kid = character("Kid", {-4, -3, 0});
    CharacterManager& near = character("Near", {1.2f, -3, 0});
    CharacterManager& far = character("Far", {1.6f, -3, 0});
    // Both reach into the 0.4 circle around the dropped character's feet.
    near.gameObject().getComponent<engine::BoxCollider2D>()->setSize({2.2f, 1.6f});
    far.gameObject().getComponent<engine::BoxCollider2D>()->setSize({3.2f, 1.6f});
    frame();
    far.ChangeMySortingOrderAccordingToPlace(5, "Default");
    dropAt(kid, {0, -2.9f, 0});
    // In the order of the query: hierarchy order, and the drag made the
    // dropped character the last root.
    const int base = heightOrder(4, -2.9f) * 42;
    EXPECT_EQ(lowest(near), base);
    EXPECT_EQ(lowest(kid), base + 10);
    EXPECT_EQ(lowest(far), 5) << "1.6 units away: out of reach";
}

TEST_F(CharacterDropTest, WhileAnItemsAnimationPlaysOnItACharacterDoesNotSitItFalls) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    auto sit = std::make_shared<engine::AnimationClip>();
    sit->name = "Sit";
    PlacingObjectData& seat = chair({2, -2, 0}, sit);
    CharacterManager& kid = character("Kid", {-3, -3, 0});
    kid.gameObject().getComponent<engine::Animator>()->clips = {sit};
    allow(kid, seat);
    frame();
    kid.isAllowToChangeAnimation = false;
    dropAt(kid, {2, -2, 0});
    EXPECT_EQ(kid.gameObject().transform().parent(), nullptr);
    EXPECT_NEAR(pos(kid.gameObject()).y, -3, 1e-4f);
    EXPECT_EQ(kid.gameObject().getComponent<engine::Animator>()->currentState(), "");

    kid.isAllowToChangeAnimation = true;
    dropAt(kid, {2, -2, 0});
    EXPECT_EQ(kid.gameObject().transform().parent(), seat.arrayOfPoints[0].get());
    EXPECT_EQ(kid.gameObject().getComponent<engine::Animator>()->currentState(), "Sit");
    EXPECT_EQ(lowest(kid), 300);
}

TEST_F(CharacterDropTest, ACharacterFarOffTheRoomStillGetsDefinedOrders) {
    CharacterManager& kid = character("Kid", {0, 0, 0});
    frame();
    MainScript::maxHeightFromCenter = 6e5f;  // a room so tall that the order passes any int
    kid.ChangeMySortingOrderAccordingToWorld();
    constexpr int kTop = std::numeric_limits<int>::max();
    for (auto* m : kid.gameObject().getComponentsInChildren<engine::SkinnedSpriteMesh>(true))
        EXPECT_EQ(m->sortingOrder, kTop);
    kid.ChangeRightHandSorting(1);  // one above the highest, at most the largest order
    EXPECT_EQ(kid.GetHighestSortingOrder(), kTop);
}

struct ResetCase {
    const char* what;
    bool fromShelf;
    bool withShelf;
    float groundY;  // a strip under the start only; 0: no ground at all
    // Expected outcome.
    const char* parent;  // name, or "" for none
    engine::Vec3 at;
    const char* layer;
    int order;  // -1: not checked
};

TEST_F(CharacterDropTest, ADropThatFindsNothingSendsTheCharacterBackWhereItCameFrom) {
    const ResetCase cases[] = {
        // The nearest free point to where it was let go, at (3, 2).
        {"from the shelf into empty sky", true, true, 0, "Point 3", {}, "Character_Layer", -1},
        {"from the floor, dropped once more where it began",
         false,
         true,
         -2,
         "",
         {0, -2, 0},
         "Default",
         heightOrder(4, -2) * 42},
        // Both failures leave it at its start, sorted as before the pickup.
        {"from the floor, and the start finds nothing either",
         false,
         true,
         0,
         "",
         {0, -2, 0},
         "Default",
         12},
        {"ground 198 units below the start is out of reach",
         false,
         true,
         -200,
         "",
         {0, -2, 0},
         "Default",
         12},
        {"no shelf in the room", false, false, 0, "", {0, -2, 0}, "Default", 12},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.what);
        world.clearScene();
        resetCoreClassWideState();
        resetCharacterClassWideState();
        buildRoom();
        if (c.groundY != 0)
            ground("Floor", {0, c.groundY, 0}, {2, 0.4f});
        if (c.withShelf)
            buildShelf();
        CharacterManager& kid = c.fromShelf ? shelved("Kid", 1) : character("Kid", {0, -2, 0});
        settle(1);
        if (c.fromShelf)
            openShelf();
        else
            kid.ChangeMySortingOrderAccordingToPlace(12, "Default");
        dropAt(kid, {3, 2, 0});
        const engine::Transform* parent = kid.gameObject().transform().parent();
        EXPECT_EQ(parent ? parent->gameObject().name() : "", c.parent);
        if (!c.fromShelf) {
            EXPECT_NEAR(pos(kid.gameObject()).x, c.at.x, 1e-4f);
            EXPECT_NEAR(pos(kid.gameObject()).y, c.at.y, 1e-4f);
        } else {
            EXPECT_EQ(kid.gameObject().transform().localPosition(), (engine::Vec3{}));
        }
        EXPECT_EQ(layerOf(kid), c.layer) << "never left on Drag_Layer";
        if (c.order >= 0) {
            EXPECT_EQ(lowest(kid), c.order);
        }
        const float s = c.withShelf ? 0.7f : 1;
        EXPECT_EQ(kid.gameObject().transform().localScale(), (engine::Vec3{s, s, 1}));
        EXPECT_THAT(logs(), Contains("Resetting the Character Position."));
    }
}

}  // namespace
}  // namespace lantern::testing
