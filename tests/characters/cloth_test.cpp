// Clothes: dressing a character, hanging on a point, folding on the ground,
// going back to the start, the variant's differences, and saved outfits.
#include <gmock/gmock.h>

#include "characters/character_fixture.h"
#include "characters/cloth_attacher_objects.h"
#include "characters/cloth_attacher_objects_custom.h"
#include "characters/saved_outfit.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;

// Clothes are dragged with simulated input onto characters, areas, ground or nothing, and the
// tests read where they rest, which sprite they show and how large their collider is. An item and
// a character each hold an outfit index, and a dressing drop exchanges the two. The same index
// picks the item's folded or unfolded sprite, so the order of the sprite lists has to match the
// order of the outfits. Most positions are compared after the glide or the return has had time to
// finish.
class ClothTest : public CharacterTest {
  protected:
    // Folded and unfolded sprites differ in size, 0.5 x 0.3 against 0.6 x 0.8, so that a collider
    // that was not refitted shows up in the checks. There are three of each, matching the three
    // outfits the fixture gives a character.
    void SetUp() override {
        buildRoom();
        for (int i = 0; i < 3; ++i) {
            folded.push_back(makeSprite({0.5f, 0.3f}, "folded " + std::to_string(i)));
            unfolded.push_back(makeSprite({0.6f, 0.8f}, "unfolded " + std::to_string(i)));
        }
    }
    // Builds either kind of clothing, lying folded with a box that fits the folded sprite. `index`
    // must be 0 to 2, as it picks the sprite and becomes the outfit the item holds.
    template <class T>
    T& item(const std::string& name, engine::Vec3 at, int index) {
        auto& o = object(name, at);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.setSprite(folded[std::size_t(index)]);
        r.sortingOrder = 5;
        box(o, {0.5f, 0.3f});
        return addConfigured<T>(o, [&](T& c) {
            c.arrayOfFoldedTextures = {folded.begin(), folded.end()};
            // The two types spell this field differently, with a large and a small "u". The choice
            // has to be made at compile time, because the branch not taken names a field that T
            // does not have.
            if constexpr (std::is_same_v<T, ClothAttacherObjects>)
                c.arrayOfUnFoldedTextures = {unfolded.begin(), unfolded.end()};
            else
                c.arrayOfunFoldedTextures = {unfolded.begin(), unfolded.end()};
            c.currentIndexHolding = index;
        });
    }
    // Returns the bare pointer because the tests compare identity: the item must show the very
    // sprite from the list, not one that looks the same.
    static const engine::Sprite* look(const Interactable& c) {
        return c.gameObject().getComponent<engine::SpriteRenderer>()->sprite.get();
    }
    static engine::Vec2 colliderSize(const Interactable& c) {
        return c.gameObject().getComponent<engine::BoxCollider2D>()->size;
    }
    std::vector<std::shared_ptr<const engine::Sprite>> folded, unfolded;
};

TEST_F(ClothTest, DroppedOnACharacterItDressesItAndFallsFoldedAsTheFormerOutfit) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    CharacterManager& kid = character("Kid", {0, -3, 0});
    auto& saved = kid.gameObject().addComponent<SavedOutfit>();
    ClothAttacherObjects& pyjamas = item<ClothAttacherObjects>("Pyjamas", {-4, 1, 0}, 2);
    frame();
    kid.isInCharacterBar = false;
    // The character's box reaches from its feet at y -3 up to y -1.4, so letting go at y -2 hits
    // it. The item holds 2 and the character wears 0; afterwards it is the other way round.
    drag(pos(pyjamas.gameObject()), {0, -2, 0});
    EXPECT_EQ(kid.currentDressNumber, 2);
    EXPECT_TRUE(kid.arrayOfDress[2]->activeSelf());
    EXPECT_FALSE(kid.arrayOfDress[0]->activeSelf());
    EXPECT_EQ(pyjamas.currentIndexHolding, 0);
    EXPECT_EQ(look(pyjamas), folded[0].get());
    EXPECT_EQ(colliderSize(pyjamas), (engine::Vec2{0.5f, 0.3f})) << "refitted to the folded look";
    EXPECT_NEAR(pos(pyjamas.gameObject()).y, -3, 1e-4f) << "slid to the nearest ground";
    EXPECT_NEAR(pos(pyjamas.gameObject()).x, 0, 1e-4f);
    // The order grows by 100 for each unit below the room's top at y 4: (4 + 3) * 100 = 700.
    EXPECT_EQ(pyjamas.GetLowesetSortingOrder(), 700);
    EXPECT_THAT(logs(), Contains("Kid"));
    EXPECT_EQ(saved.touchCount, 2) << "two presses from outfit 0 lead to outfit 2";
}

TEST_F(ClothTest, ACharacterOnTheShelfIsNeverDressed) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    buildShelf();
    CharacterManager& kid = shelved("Kid", 1);
    ClothAttacherObjects& pyjamas = item<ClothAttacherObjects>("Pyjamas", {-4, -1, 0}, 2);
    settle(1);
    openShelf();
    // The release point is inside the character's box, half a unit above its feet. The shelf hangs
    // lower than the floor at y -3, so the floor is above this point and not below it.
    drag(pos(pyjamas.gameObject()), pos(kid.gameObject()) + engine::Vec3{0, 0.5f, 0});
    EXPECT_EQ(kid.currentDressNumber, 0);
    EXPECT_TRUE(kid.arrayOfDress[0]->activeSelf());
    EXPECT_EQ(pyjamas.currentIndexHolding, 2);
    EXPECT_EQ(pos(pyjamas.gameObject()), (engine::Vec3{-4, -1, 0})) << "back at its start";
}

TEST_F(ClothTest, PickedUpItUnfoldsAndItsColliderFitsTheUnfoldedLook) {
    ClothAttacherObjects& shirt = item<ClothAttacherObjects>("Shirt", {0, 0, 0}, 1);
    ClothAttacherObjectsCustom& hat = item<ClothAttacherObjectsCustom>("Hat", {3, 0, 0}, 1);
    frame();
    down(pos(shirt.gameObject()));
    EXPECT_EQ(look(shirt), unfolded[1].get());
    EXPECT_EQ(colliderSize(shirt), (engine::Vec2{0.6f, 0.8f}));
    // The existing box is resized; a second one would leave the item with two hit areas.
    EXPECT_EQ(shirt.gameObject().getComponents<engine::BoxCollider2D>().size(), 1u);
    up();
    settle(0.2f);
    down(pos(hat.gameObject()));
    EXPECT_EQ(look(hat), folded[1].get()) << "dragging never unfolds the variant";
    up();
}

TEST_F(ClothTest, OnAFullAreaWithGroundUnderItItFoldsWhereItLies) {
    ground("Floor", {0, -3, 0}, {24, 0.4f});
    // The area has a single point and the coat already occupies it, so the shirt can't hang there.
    PlacingObjectData& hook = area("Hook", {2, -3, 0}, {1, 1}, 1);
    prop("Coat", pos(hook.arrayOfPoints[0]->gameObject()), {0.3f, 0.3f})
        .gameObject()
        .transform()
        .setParent(hook.arrayOfPoints[0].get(), true);
    ClothAttacherObjects& shirt = item<ClothAttacherObjects>("Shirt", {-3, 1, 0}, 1);
    allow(shirt, hook);
    frame();
    // Slightly off the hook's centre and off the floor's, but within both boxes. Keeping exactly x
    // 2.05 and y -2.9 shows that the item neither snaps to the point nor slides, and its order
    // follows from that height: (4 + 2.9) * 100 = 690.
    drag(pos(shirt.gameObject()), {2.05f, -2.9f, 0});
    EXPECT_EQ(shirt.gameObject().transform().parent(), nullptr);
    EXPECT_NEAR(pos(shirt.gameObject()).x, 2.05f, 1e-4f);
    EXPECT_NEAR(pos(shirt.gameObject()).y, -2.9f, 1e-4f);
    EXPECT_EQ(look(shirt), folded[1].get());
    EXPECT_EQ(colliderSize(shirt), (engine::Vec2{0.5f, 0.3f}));
    EXPECT_EQ(shirt.GetLowesetSortingOrder(), 690);
}

TEST_F(ClothTest, OnAConsumingAreaItShrinksAwayAndGrowsBackAtItsStart) {
    PlacingObjectData& basket = area("Basket", {2, 0, 0}, {1, 1}, 1);
    basket.isTouchedObjectReset = true;
    ClothAttacherObjects& sock = item<ClothAttacherObjects>("Sock", {-3, 1, 0}, 0);
    allow(sock, basket);
    frame();
    // Pressed, moved and released one by one, so that the moment shortly after the release can be
    // looked at before the area consumes the item.
    down(pos(sock.gameObject()));
    move({2, 0, 0});
    up();
    settle(0.05f);
    EXPECT_EQ(look(sock), unfolded[0].get()) << "hanging at a point, unfolded";
    settle(0.3f);
    EXPECT_EQ(sock.gameObject().transform().parent(), nullptr);
    EXPECT_EQ(pos(sock.gameObject()), (engine::Vec3{-3, 1, 0}));
    // The item is moved to its start while still tiny and grows there, so position and scale have
    // to be checked at different times: the position now, the full scale a second later.
    EXPECT_LT(sock.transform().localScale().x, 0.2f) << "growing back over a second";
    settle(1);
    EXPECT_EQ(sock.transform().localScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(ClothTest, InEmptySkyTheVariantStaysWhereDroppedAndThePlainItemGoesBack) {
    ClothAttacherObjects& shirt = item<ClothAttacherObjects>("Shirt", {-3, 1, 0}, 0);
    ClothAttacherObjectsCustom& hat = item<ClothAttacherObjectsCustom>("Hat", {3, 1, 0}, 0);
    frame();
    drag(pos(shirt.gameObject()), {-1, 2, 0});
    EXPECT_EQ(pos(shirt.gameObject()), (engine::Vec3{-3, 1, 0}));
    drag(pos(hat.gameObject()), {1, 2, 0});
    EXPECT_NEAR(pos(hat.gameObject()).x, 1, 1e-4f);
    EXPECT_NEAR(pos(hat.gameObject()).y, 2, 1e-4f);
    // Not left above everything on "Drag_Layer".
    EXPECT_EQ(hat.gameObject().getComponent<engine::SpriteRenderer>()->sortingLayerName, "Default");
    // The order it had before the pickup comes back together with the layer.
    EXPECT_EQ(hat.GetLowesetSortingOrder(), 5);
}

TEST_F(ClothTest, TheVariantTellsTheAreaWhenItHasArrivedAndUnfoldsWhenOpened) {
    PlacingObjectData& peg = area("Peg", {2, 0, 0}, {1, 1}, 1);
    int placed = 0;
    peg.OnObjectPlaced.subscribe([&](engine::Transform* p) {
        EXPECT_EQ(p, peg.arrayOfPoints[0].get());
        ++placed;
    });
    ClothAttacherObjectsCustom& hat = item<ClothAttacherObjectsCustom>("Hat", {-3, 1, 0}, 2);
    allow(hat, peg);
    frame();
    down(pos(hat.gameObject()));
    move({2.1f, 0, 0});
    up();
    // The area is told on arrival and not on release: nothing has happened after 0.2 seconds, and
    // by 0.35 seconds the item is there and the count is 1.
    settle(0.2f);
    EXPECT_EQ(placed, 0);
    settle(0.15f);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(look(hat), folded[2].get()) << "hung as it is";
    hat.open();
    EXPECT_EQ(look(hat), unfolded[2].get());
    EXPECT_EQ(logs().back(), "Invoke1");
}

TEST_F(ClothTest, WithNoGroundInTheRoomADressingSwapSendsTheItemBackToItsStart) {
    CharacterManager& kid = character("Kid", {0, -3, 0});
    ClothAttacherObjects& pyjamas = item<ClothAttacherObjects>("Pyjamas", {-4, 1, 0}, 1);
    frame();
    drag(pos(pyjamas.gameObject()), {0, -2, 0});
    // The swap is finished before a resting place is looked for, so the character keeps the new
    // outfit although the item finds no ground.
    EXPECT_EQ(kid.currentDressNumber, 1);
    EXPECT_EQ(pos(pyjamas.gameObject()), (engine::Vec3{-4, 1, 0}));
}

TEST_F(ClothTest, ASavedOutfitIsReplayedByPressesFromTheStartingOne) {
    CharacterManager& kid = character("Kid", {0, -3, 0}, nullptr, 1);
    auto& savedKid = kid.gameObject().addComponent<SavedOutfit>();
    ClothAttacherObjects& shirt = item<ClothAttacherObjects>("Shirt", {-4, 1, 0}, 2);
    auto& savedShirt = shirt.gameObject().addComponent<SavedOutfit>();
    // The start has to run first: it sets the character's number to the outfit worn, 1, from which
    // the presses count on.
    frame();
    EXPECT_EQ(savedKid.touchCount, 0);
    // Each press moves one outfit on and wraps after the last of three: 1 to 2, then 2 to 0. The
    // shirt below starts at 2, so a single press brings it to 0.
    savedKid.Press();
    savedKid.Press();
    EXPECT_EQ(kid.currentDressNumber, 0) << "after the last outfit, the first";
    EXPECT_TRUE(kid.arrayOfDress[0]->activeSelf());
    EXPECT_EQ(savedKid.touchCount, 2);
    savedShirt.Press();
    EXPECT_EQ(shirt.currentIndexHolding, 0);
    EXPECT_EQ(look(shirt), folded[0].get());
    EXPECT_EQ(savedShirt.touchCount, 1);
}

}  // namespace
}  // namespace lantern::testing
