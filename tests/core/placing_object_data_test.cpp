/*
 * Puts placement areas into a small room and checks what they report: which child points they
 * list, which sorting order a landing prop receives, when their placed event fires and how their
 * sound plays. The fixture builds the room and a floor before each test. Where a prop lands, the
 * test runs one frame, moves the prop into the area and calls InteractedWith directly, while the
 * last test drags by touch. Time advances only through frame and settle, so a glide can be checked
 * at chosen moments.
 */
#include <gmock/gmock.h>

#include "core/room_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PlacingObjectDataTest : public RoomTest {
  protected:
    PlacingObjectDataTest() {
        buildRoom();
        ground("Floor", {0, -3, 0}, {24, 1});
    }
    // An empty reference becomes the text "null", so a lost point shows up as a mismatch in the
    // list instead of crashing the test.
    static std::vector<std::string> pointNames(const PlacingObjectData& a) {
        std::vector<std::string> out;
        for (auto& p : a.arrayOfPoints)
            out.push_back(p ? p->gameObject().name() : "null");
        return out;
    }
};

TEST_F(PlacingObjectDataTest, AutoPointsAreTheChildrenInChildOrder) {
    auto& o = object("Shelf", {0, 1, 0});
    box(o, {3, 0.5f});
    auto& stray = object("Stray");
    for (const char* n : {"Left", "Middle", "Right"})
        object(n, {}, &o.transform());
    auto& a = addConfigured<PlacingObjectData>(o, [&](PlacingObjectData& a) {
        a.isAutoGet = true;
        // This preset entry is no child of the shelf. The exact match below therefore shows that
        // auto mode replaces the list rather than adding to it.
        a.arrayOfPoints = {stray.transform()};
    });
    // No frame has run yet, so the list must be filled as soon as addConfigured switches the
    // object on.
    EXPECT_THAT(pointNames(a), ElementsAre("Left", "Middle", "Right"));
    frame();
    EXPECT_TRUE(a.myCollider2D->isTrigger);
    EXPECT_EQ(a.myCollider2D.get(), o.getComponent<engine::Collider2D>());
}

TEST_F(PlacingObjectDataTest, LandingOrderComesFromTheReferenceAtEveryCall) {
    auto& plate = object("Plate");
    auto& plateSprite = sprite(plate, {1, 0.2f}, 7);
    auto& arm = object("Arm");
    auto& armMesh = arm.addComponent<engine::SkinnedSpriteMesh>();
    armMesh.sortingOrder = 40;

    auto& o = object("Table");
    box(o, {2, 1});
    auto& a = addConfigured<PlacingObjectData>(o, [&](PlacingObjectData& a) {
        a.sortingOrderOfPlacingObject = 3;
        a.objectForReference_SP = plateSprite;
    });
    // The plate's order 7 plus one replaces the configured 3.
    EXPECT_EQ(a.sortingOrderOfPlacingObject, 8);  // taken when enabled
    plateSprite.sortingOrder = 20;                // the plate was moved in depth
    EXPECT_EQ(a.getSortingOrderToPlace(), 21);
    a.objectForReference_SMI = armMesh;
    // The mesh's 40 plus one is used although the plate, now at 20, is still set.
    EXPECT_EQ(a.getSortingOrderToPlace(), 41);  // the mesh wins
    a.isManualMode = true;
    a.sortingOrderOfPlacingObject = 12;
    // Manual mode returns the field as it is, with no one added, even with both references
    // present.
    EXPECT_EQ(a.getSortingOrderToPlace(), 12);
}

TEST_F(PlacingObjectDataTest, ManualOrderIsWhatALandingPropTakes) {
    auto& a = area("Hook", {0, 1, 0}, {1, 1}, 1);
    a.isManualMode = true;
    a.sortingOrderOfPlacingObject = 12;
    auto& ref = object("Ignored");
    // Were this reference consulted, the towel would land at 91 instead of 12.
    a.objectForReference_SP = sprite(ref, {1, 1}, 90);
    Interactable& p = prop("Towel", {-3, -3, 0}, {1, 1}, 4);
    allow(p, a);
    frame();
    p.gameObject().transform().setPosition({0.1f, 1, 0});
    p.InteractedWith();
    EXPECT_EQ(p.GetLowesetSortingOrder(), 12);
}

TEST_F(PlacingObjectDataTest, ObjectPlacedFollowsTheGlideOncePerLanding) {
    auto& a = area("Shelf", {0, 1, 0}, {3, 0.5f}, 2);
    Interactable& p = prop("Cup", {-3, -3, 0});
    allow(p, a);
    std::vector<std::string> placed;
    a.OnObjectPlaced.subscribe(
        [&](engine::Transform* point) { placed.push_back(point->gameObject().name()); });
    frame();
    // The two points lie at x -0.5 and 0.5, so a cup at 0.6 goes to point 1.
    p.gameObject().transform().setPosition({0.6f, 1.1f, 0});
    p.InteractedWith();
    // At 60 frames a second this is 12 frames, still inside the glide; the next 6 take it past the
    // end.
    settle(0.2f);
    EXPECT_TRUE(placed.empty());
    settle(0.1f);
    EXPECT_THAT(placed, ElementsAre("Shelf point 1"));
    settle();
    EXPECT_THAT(placed, ElementsAre("Shelf point 1"));
}

TEST_F(PlacingObjectDataTest, LoopingAreaPlaysOnItsOwnSourceUntilStopped) {
    auto& a = area("Sink", {0, 1, 0}, {2, 1}, 1);
    // The area is already enabled here, so the loop settings have to be picked up by the frame
    // below.
    a.isLoopType = true;
    a.ClipVolume = 0.8f;
    a.arrayOfObjectPlacedSounds = {makeClip("tap water", 2)};
    Interactable& p = prop("Glass", {-3, -3, 0});
    allow(p, a);
    frame();
    ASSERT_NE(a.myAudioSource.get(), nullptr);
    EXPECT_FLOAT_EQ(a.myAudioSource->volume, 0.8f);
    p.gameObject().transform().setPosition({0, 1, 0});
    p.InteractedWith();
    EXPECT_TRUE(a.myAudioSource->isPlaying());
    EXPECT_TRUE(a.myAudioSource->loop);
    a.StopLoopSound();
    EXPECT_FALSE(a.myAudioSource->isPlaying());
}

TEST_F(PlacingObjectDataTest, AnAreaWithoutColliderIsReportedAndNeverFound) {
    auto& o = object("Broken Shelf", {0, 1, 0});
    object("Point", {0, 1, 0}, &o.transform());
    auto& a = addConfigured<PlacingObjectData>(o, [](PlacingObjectData& a) { a.isAutoGet = true; });
    Interactable& p = prop("Cup", {-3, -3, 0});
    // Picking up a prop that carries it must cope with the missing collider.
    o.transform().setParent(&p.gameObject().transform(), true);
    frame();
    EXPECT_EQ(a.myCollider2D.get(), nullptr);
    // The path includes the cup, so the report is made after the shelf was attached to it, and
    // exactly one line is logged.
    EXPECT_THAT(logs(), ElementsAre(HasSubstr("Cup/Broken Shelf: PlacingObjectData has no 2D "
                                              "collider")));
    drag({-3, -3, 0}, {2, -3, 0});
    EXPECT_NEAR(pos(p.gameObject()).x, 2, 1e-4);
}

}  // namespace
}  // namespace lantern::testing
