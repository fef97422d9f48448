// The kitchen's small behaviours on rooms built in code: the stove that cooks
// a raw chicken and the hook that lowers a hanging helmet.
#include <gtest/gtest.h>

#include <memory>

#include "activities/kitchen/placing_object_data_event_handler.h"
#include "activities/kitchen/placing_object_data_event_handler_halmet.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

// Sixty steps make one second, the unit in which the waits below are counted.
constexpr float kDt = 1.0f / 60.0f;

// Sprites are told apart by name alone in these tests, so no image is needed.
std::shared_ptr<engine::Sprite> sprite(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

class KitchenPropsTest : public ::testing::Test {
  protected:
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest whole step: 9.9 seconds become 594 steps and 0.2 become
        // 12. Plain truncation could lose a step when the division lands just below a whole
        // number.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            engine::FrameInput in;
            in.deltaTime = kDt;
            world.step(in);
        }
    }
    // Without a parent the object becomes a root, which is how a dish can wait beside the stove
    // before it is put on.
    engine::GameObject& look(const char* name, std::shared_ptr<engine::Sprite> s,
                             engine::Transform* parent = nullptr) {
        engine::GameObject& o = world.createObject(name, parent);
        o.addComponent<engine::SpriteRenderer>().setSprite(std::move(s));
        return o;
    }
    engine::World world;
};

struct CookCase {
    const char* name;
    const char* after;  // the look it has ten seconds later
};

class StoveTest : public KitchenPropsTest, public ::testing::WithParamInterface<CookCase> {};

TEST_P(StoveTest, WhatLiesFirstOnTheStoveTenSecondsLaterIsCookedIfRaw) {
    engine::GameObject& looks = world.createObject("Cooked Looks");
    look("Chicken Cooked-1", sprite("cooked drumstick"), &looks.transform());
    look("Chicken Cooked", sprite("cooked chicken"), &looks.transform());
    // The stove must still find these looks by name although their parent is inactive.
    looks.setActive(false);  // looks are held, never drawn
    engine::GameObject& burner = world.createObject("Burner");
    burner.addComponent<PlacingObjectDataEventHandler>();
    // If the ten seconds ran from the stove's own start, the dish would be cooked after about
    // seven and the check for "raw" below would fail.
    run(3);  // an empty stove starts nothing

    engine::GameObject& dish = look(GetParam().name, sprite("raw"), &burner.transform());
    dish.transform().setLocalPosition({0.2f, 0.1f, 0});
    // The two runs bracket the due time: still raw after 9.9 seconds on the stove, changed by
    // 10.1.
    run(9.9f);
    auto* drawnAs = dish.getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(drawnAs->sprite->name, "raw");
    run(0.2f);
    EXPECT_EQ(drawnAs->sprite->name, GetParam().after);
    // Nothing else of the dish changes.
    EXPECT_EQ(dish.name(), GetParam().name);
    EXPECT_EQ(dish.transform().localPosition(), (engine::Vec3{0.2f, 0.1f, 0}));
    EXPECT_EQ(dish.transform().parent(), &burner.transform());
}

// The two raw names lead to different looks. "Pan" is not a raw dish, and "chicken" in lower case
// shows that the name must match exactly.
INSTANTIATE_TEST_SUITE_P(Dishes, StoveTest,
                         ::testing::Values(CookCase{"Chicken", "cooked drumstick"},
                                           CookCase{"Chicken Uncooked", "cooked chicken"},
                                           CookCase{"Pan", "raw"}, CookCase{"chicken", "raw"}));

TEST_F(KitchenPropsTest, TheFirstDishWhenTheCheckComesDueIsCooked) {
    look("Chicken Cooked-1", sprite("cooked drumstick"));
    look("Chicken Cooked", sprite("cooked chicken"));
    engine::GameObject& burner = world.createObject("Burner");
    burner.addComponent<PlacingObjectDataEventHandler>();
    // The pan starts the wait although it can never be cooked.
    engine::GameObject& pan = look("Pan", sprite("pan"), &burner.transform());
    run(4);
    // The pan goes; a raw chicken put there later is cooked when the first
    // check falls due, ten seconds after the stove was first taken.
    engine::GameObject& chicken = look("Chicken", sprite("raw"));
    // The swap happens between two steps, so the stove is never seen empty.
    pan.transform().setParent(nullptr);
    chicken.transform().setParent(&burner.transform());
    // This brings the total to 10.2 seconds since the pan arrived, though the chicken has been
    // there for only 6.2. It is cooked all the same, so the wait belongs to the stove and not to
    // the dish.
    run(6.2f);
    EXPECT_EQ(chicken.getComponent<engine::SpriteRenderer>()->sprite->name, "cooked drumstick");
    EXPECT_EQ(pan.getComponent<engine::SpriteRenderer>()->sprite->name, "pan");
}

TEST_F(KitchenPropsTest, AHelmetOnTheHookIsLoweredOnceOnTheFirstFrame) {
    // Both pegs carry an object with the same name and the same child; only the tag on the strap,
    // two levels below the hook, differs. So the tag decides, not the name.
    auto make = [&](const char* tag, engine::Vec3 at) {
        engine::GameObject& peg = world.createObject("Peg");
        peg.transform().setPosition(at);
        engine::GameObject& hanging = world.createObject("Bike Helmet", &peg.transform());
        engine::GameObject& strap = world.createObject("Strap", &hanging.transform());
        strap.setTag(tag);
        auto& hook = peg.addComponent<PlacingObjectDataEventHandlerHalmet>();
        hook.check = false;  // whatever the scene file says
        return &hanging;
    };
    engine::GameObject* helmet = make("Halmet", {3, 2, 0.5f});
    engine::GameObject* cap = make("Untagged", {6, 2, 0});
    run(0.5f);
    // The helmet drops by 0.5, from y 2 to 1.5, and its depth goes from 0.5 to 0, while x is kept.
    // The untagged one does not move at all.
    EXPECT_EQ(helmet->transform().position(), (engine::Vec3{3, 1.5f, 0}));
    EXPECT_EQ(cap->transform().position(), (engine::Vec3{6, 2, 0}));
    // Another half second shows that the lowering is not repeated; a second one would bring y down
    // to 1.
    run(0.5f);
    EXPECT_EQ(helmet->transform().position(), (engine::Vec3{3, 1.5f, 0}));
}

}  // namespace
}  // namespace lantern
