// A character's start, outfits, hand sorting and the state it takes when it
// is found off the shelf.
#include <gmock/gmock.h>

#include "characters/character_fixture.h"

namespace lantern::testing {
namespace {

// Characters are built in code by the fixture, given a frame so that their start code runs, and
// then driven through direct calls instead of drags. The checks read the public fields of the
// manager, the active flags of the outfits and the sorting orders of the arm meshes. Start
// results, such as the outfit number and the hands, exist only after that frame, so changes meant
// to influence the start are made before it.
class CharacterManagerTest : public CharacterTest {
  protected:
    void SetUp() override { buildRoom(); }
    static bool shown(const CharacterManager& c, int i) {
        return c.arrayOfDress[std::size_t(i)]->activeSelf();
    }
    // Looks the mesh up by its path below the character's root, so `name` must be a direct child
    // of "SpriteMeshes" that carries a mesh; the result is dereferenced without a check.
    static engine::SkinnedSpriteMesh& arm(CharacterManager& c, const char* name) {
        return *c.gameObject()
                    .transform()
                    .find(std::string("SpriteMeshes/") + name)
                    ->gameObject()
                    .getComponent<engine::SkinnedSpriteMesh>();
    }
};

TEST_F(CharacterManagerTest, StartFindsTheHandsTheBodyPartsAndTheOutfitWorn) {
    CharacterManager& kid = character("Kid", {0, -3, 0});
    auto& handsArea = object("Hands", {0, -2, 0}, &kid.gameObject().transform());
    box(handsArea, {1, 0.5f});
    addConfigured<PlacingObjectData>(handsArea, [](PlacingObjectData&) {});
    kid.arrayOfDress[2]->setActive(true);  // two outfits on: the later one counts
    frame();
    EXPECT_EQ(kid.gameObject().layer(), engine::Layers::nameToLayer("InteractableObject"));
    ASSERT_NE(kid.hand(0), nullptr);
    EXPECT_EQ(kid.hand(0)->gameObject().name(), "LeftArm_3 hand");
    EXPECT_EQ(kid.hand(1)->gameObject().name(), "RightArm_3 hand");
    ASSERT_EQ(kid.arrayOfBodyParts.size(), 1u);
    EXPECT_EQ(kid.arrayOfBodyParts[0]->gameObject().name(), "Hands");
    EXPECT_EQ(kid.currentDressNumber, 2);
    // The configured start scale stays: characters skip the base creation step.
    EXPECT_EQ(kid.originalScale, (engine::Vec3{1, 1, 1}));
    // The character stands at y -3, yet the field is still zero after the start: the position is
    // not recorded there.
    EXPECT_EQ(kid.originalPosition, (engine::Vec3{}));

    // Created after the first frame, so it needs a frame of its own before its start has run.
    CharacterManager& bare = character("Bare", {3, -3, 0});
    bare.arrayOfDress[0]->setActive(false);
    bare.currentDressNumber = 1;
    frame();
    EXPECT_EQ(bare.currentDressNumber, 1) << "no outfit on: the configured number stays";
}

TEST_F(CharacterManagerTest, ChangingTheOutfitShowsOnlyThatOneAndLeavesTheNumberToTheCaller) {
    CharacterManager& kid = character("Kid", {0, -3, 0});
    frame();
    // Only the active flags move, from outfit 0 to outfit 2; a caller that wants the number to
    // agree has to set it as well.
    kid.ChangeMyDressTo(2);
    EXPECT_FALSE(shown(kid, 0));
    EXPECT_TRUE(shown(kid, 2));
    EXPECT_EQ(kid.currentDressNumber, 0);
    kid.ChangeMyDressTo(7);  // no such outfit: logged, nothing changes
    EXPECT_TRUE(shown(kid, 2));
    EXPECT_THAT(logs().back(), ::testing::HasSubstr("has no outfit 7"));
}

TEST_F(CharacterManagerTest, HandSortingPutsAnArmInFrontOrBehindAndOneLatchServesBoth) {
    CharacterManager& kid = character("Kid", {0, -3, 0});
    frame();
    kid.ChangeMySortingOrderAccordingToPlace(40, "Default");  // orders 40 to 44
    arm(kid, "RightArm_2").sortingOrder = 55;                 // span 40..55

    // In front means one above the highest order of the whole character: 55 + 1 = 56.
    kid.ChangeRightHandSorting(1);
    EXPECT_EQ(arm(kid, "RightArm_2").sortingOrder, 56);
    kid.ChangeLeftHandSorting(0);  // latched: ignored
    EXPECT_EQ(arm(kid, "LeftArm_2").sortingOrder, 40);
    // Releases the latch; without this the next call would be ignored like the left hand's above.
    // Behind is then one below the lowest order, which the left arm still holds: 40 - 1 = 39.
    kid.ResetMyAnimatorEventValues();
    kid.ChangeRightHandSorting(0);
    EXPECT_EQ(arm(kid, "RightArm_2").sortingOrder, 39);
    EXPECT_EQ(arm(kid, "RightArm_2").sortingLayerName, "Default");
}

TEST_F(CharacterManagerTest, ACharacterFoundOffTheShelfTakesItsInSceneState) {
    // As a room comes back from its save: places are restored, hands are not.
    buildShelf();
    CharacterManager& kid = shelved("Kid", 1);
    auto& handsArea = object("Hands", pos(kid.gameObject()), &kid.gameObject().transform());
    auto& handsBox = box(handsArea, {1, 0.5f});
    addConfigured<PlacingObjectData>(handsArea, [](PlacingObjectData&) {});
    frame();
    EXPECT_TRUE(kid.isInCharacterBar);
    EXPECT_FALSE(handsBox.enabled()) << "the shelf switched its body parts off";
    kid.setHandsShown(false);
    frames(2);
    EXPECT_TRUE(kid.isInCharacterBar) << "on its point it stays as it is";
    // No drag and no drop is involved, so the character has to notice by itself, on the next
    // frame, that its parent is no longer a shelf point.
    kid.gameObject().transform().setParent(nullptr, true);
    frame();
    EXPECT_FALSE(kid.isInCharacterBar);
    EXPECT_TRUE(kid.hand(0)->gameObject().activeSelf());
    EXPECT_TRUE(kid.hand(1)->gameObject().activeSelf());
    EXPECT_TRUE(handsBox.enabled());
}

}  // namespace
}  // namespace lantern::testing
