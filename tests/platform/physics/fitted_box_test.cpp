// A box collider added at run time fits the sprite its object shows.
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/collider2d.h"
#include "platform/physics/fitted_box_collider.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

TEST(FittedBoxTest, TheBoxCoversTheDrawnSpriteInTheObjectsOwnSpace) {
    World world;
    GameObject& shirt = world.createObject("Shirt");
    shirt.transform().setPosition({2, 1, 0});
    shirt.transform().setLocalScale({2, 2, 1});
    auto& r = shirt.addComponent<SpriteRenderer>();
    auto folded = std::make_shared<Sprite>();
    folded->size = {1, 0.5f};
    folded->pivot = {0.25f, 0};
    r.setSprite(folded);

    BoxCollider2D& box = addBoxColliderFittedToSprite(shirt);
    // The box is measured in the object's own units, so the scale of 2 does not show here.
    EXPECT_EQ(box.size, (Vec2{1, 0.5f}));
    // Offset is the sprite's middle seen from its pivot: (0.5 - 0.25) * 1 across and (0.5 - 0) *
    // 0.5 up.
    EXPECT_EQ(box.offset, (Vec2{0.25f, 0.25f}));
    // In the world the scale does count: x runs from 1.5 to 3.5 and y from 1 to 2.
    EXPECT_EQ(box.bounds().min(), r.bounds().min());
    EXPECT_EQ(box.bounds().max(), r.bounds().max());
    // The next query finds the new shape at once.
    EXPECT_EQ(world.physics().overlapCircleAll({3.4f, 1.9f}, 0).size(), 1u);

    // Flipping mirrors the sprite about its pivot, so only the sign of the x offset changes.
    r.flipX = true;
    fitBoxColliderToSprite(box);
    EXPECT_EQ(box.offset, (Vec2{-0.25f, 0.25f}));

    GameObject& bare = world.createObject("Bare");
    EXPECT_EQ(addBoxColliderFittedToSprite(bare).size, (Vec2{1, 1}));
}

}  // namespace
}  // namespace engine
