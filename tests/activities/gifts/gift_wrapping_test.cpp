// The gift counter played with the real drop flow: an item put on the spot
// is wrapped in the rotation's next colour, the box slides out from the pink
// box's place, and a tap on a colour choice readies the spot again.
#include <gmock/gmock.h>

#include "activities/gifts/gift.h"
#include "activities/gifts/gift_event_handler.h"
#include "activities/gifts/gift_types.h"
#include "activities/gifts/grocery_store.h"
#include "core/room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"
#include "services/service_types.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The spot, the pink box and the choices lie well apart, so where a new box turns up tells which
// place it was made from.
constexpr engine::Vec3 kSpot{0, -1, 0};
constexpr engine::Vec3 kPinkBox{-2, -2, 0};
constexpr engine::Vec3 kPinkChoice{-3, 2, 0};
constexpr engine::Vec3 kBlueChoice{-1, 2, 0};
constexpr engine::Vec3 kGreenChoice{1, 2, 0};

class GiftWrappingTest : public RoomTest {
  protected:
    GiftWrappingTest() {
        // GiftEventHandler::count and check are shared by all spots and outlive a test, so they
        // are reset here and again in the destructor; otherwise one test's rotation would carry on
        // into the next.
        resetServiceClassWideState();
        resetGiftClassWideState();
        registerGiftTypes(types);
        buildRoom();
        ground("Floor", {0, -3.5f, 0}, {20, 1});
        PlacingObjectData& area = this->area("Spot", kSpot, {1.5f, 1}, 1);
        // The handler sits on the same object as the placing area. It needs that neighbour, and a
        // scene that lacks it is refused.
        spot = &area.gameObject().addComponent<GiftEventHandler>();
        spot->pink = box("Pink Box", kPinkBox);
        // The blue and green templates stand far from the pink one, so a box that started from its
        // own template's place would be noticed.
        spot->blue = box("Blue Box", {4, 3, 0});
        spot->green = box("Green Box", {-4, 3, 0});
        teddy = &prop("Teddy", {3, -3, 0});
        // The area takes only items allowed on it; the teddy is set up here, and a test that adds
        // another toy must allow it too.
        allow(*teddy, area);

        engine::GameObject& counter = object("Counter");
        choices = &counter.addComponent<Gift>();
        choices->gift = *spot;
        choices->pink = choice("Pink", kPinkChoice);
        choices->blue = choice("Blue", kBlueChoice);
        choices->green = choice("Green", kGreenChoice);
        frame();
    }
    ~GiftWrappingTest() override {
        resetGiftClassWideState();
        resetServiceClassWideState();
    }

    engine::GameObject& box(const std::string& name, engine::Vec3 at) {
        engine::GameObject& o = object(name, at);
        // The templates are tilted by 20 degrees on purpose: a made box is expected at angle 0, so
        // a copied rotation would show.
        o.transform().setEulerAngles({0, 0, 20});
        sprite(o, {0.8f, 0.8f});
        return o;
    }
    engine::GameObject& choice(const std::string& name, engine::Vec3 at) {
        engine::GameObject& o = object(name, at);
        o.addComponent<engine::PolygonCollider2D>();
        return o;
    }
    void tap(engine::Vec3 at) {
        down(at);
        up();
    }
    void putTeddyOnTheSpot() { drag(pos(teddy->gameObject()), kSpot); }
    // A spot is closed by disabling its box collider, so that flag tells whether it will take an
    // item.
    bool spotOpen() { return spot->getComponent<engine::BoxCollider2D>()->enabled(); }

    // The boxes made so far, in the order they were made (the templates are
    // the first three roots of their names).
    std::vector<engine::GameObject*> boxes() {
        // A made box keeps its template's name, so the name alone cannot tell them apart; the
        // three templates are left out by address. Only root objects are searched, in the order
        // the world lists them.
        std::vector<engine::GameObject*> out;
        for (engine::Transform* root : world.rootTransforms()) {
            engine::GameObject& o = root->gameObject();
            if (o.name().ends_with(" Box") && &o != spot->pink.get() && &o != spot->blue.get() &&
                &o != spot->green.get())
                out.push_back(&o);
        }
        return out;
    }
    std::vector<std::string> colours() {
        std::vector<std::string> out;
        for (engine::GameObject* b : boxes())
            out.push_back(b->name());
        return out;
    }

    GiftEventHandler* spot = nullptr;
    Interactable* teddy = nullptr;
    Gift* choices = nullptr;
};

TEST_F(GiftWrappingTest, EachTapWithTheItemLeftOnTheSpotWrapsTheNextColourOfTheRotation) {
    // The drop itself wraps the first box, pink, and closes the spot.
    putTeddyOnTheSpot();
    EXPECT_EQ(teddy->transform().parent()->gameObject().name(), "Spot point 0");
    EXPECT_FALSE(spotOpen());
    EXPECT_FALSE(GiftEventHandler::check);
    // The colour tapped does not choose the colour of the box. Green, pink and blue are tapped,
    // but the rotation gives blue, green and then pink again.
    for (engine::Vec3 at : {kGreenChoice, kPinkChoice, kBlueChoice}) {
        tap(at);
        frame();
    }
    EXPECT_THAT(colours(), ElementsAre("Pink Box", "Blue Box", "Green Box", "Pink Box"));
    // Four boxes take the counter from 0 through 1, 2 and 0 to 1, so it names the next colour,
    // blue, rather than the number of boxes made.
    EXPECT_EQ(GiftEventHandler::count, 1);
    EXPECT_EQ(teddy->transform().parent()->gameObject().name(), "Spot point 0");
}

TEST_F(GiftWrappingTest, EveryBoxStartsAtThePinkBoxUprightAndSlidesFiveToTheRight) {
    putTeddyOnTheSpot();  // a second passes: the first box has gone a third of its way
    tap(kPinkChoice);
    const std::vector<engine::GameObject*> made = boxes();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->name(), "Blue Box");
    // The tolerance of 0.1 leaves room for a slide that already began during the tap's own frames.
    // The height does not change in the slide, so it is compared far more closely.
    EXPECT_NEAR(pos(*made[1]).x, kPinkBox.x, 0.1);
    EXPECT_FLOAT_EQ(pos(*made[1]).y, kPinkBox.y);
    EXPECT_NEAR(made[1]->transform().eulerAngles().z, 0, 1e-3);
    // By now both slides are over. The boxes started about a second apart, yet both must rest at x
    // = -2 + 5 = 3, so the earlier one may not run on.
    settle(3);
    for (engine::GameObject* b : made) {
        EXPECT_NEAR(pos(*b).x, kPinkBox.x + 5, 1e-4);
        EXPECT_FLOAT_EQ(pos(*b).y, kPinkBox.y);
    }
}

TEST_F(GiftWrappingTest, WithoutAnItemATapOnlyArmsAndATapOnTwoChoicesArmsOnce) {
    // With nothing on the spot the tap leaves check true and makes no box, and it uses up no
    // colour: the teddy dropped later still gets pink.
    tap(kBlueChoice);
    frame();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(GiftEventHandler::check);

    putTeddyOnTheSpot();
    choices->blue->transform().setPosition(kPinkChoice);  // now pink and blue overlap
    tap(kPinkChoice);
    // The extra frames give a second wrap time to appear. The drop makes pink and the double hit
    // makes blue; if each choice had armed the spot separately, a green box would follow.
    frames(3);
    EXPECT_THAT(colours(), ElementsAre("Pink Box", "Blue Box"));
}

TEST_F(GiftWrappingTest, AClosedSpotTakesNoItemAndAnEmptyOneWaitsForTheNext) {
    putTeddyOnTheSpot();
    Interactable& ball = prop("Ball", {-5, -3, 0});
    allow(ball, *spot->getComponent<PlacingObjectData>());
    // Taking the item off does not open the spot again; only a tap on a choice does. That is why
    // the ball dropped next ends up on the floor.
    drag(teddy->transform().position(), {3, -3, 0});  // taken off again
    drag(pos(ball.gameObject()), kSpot);
    EXPECT_EQ(ball.transform().parent(), nullptr);  // on the floor, not on the spot
    EXPECT_EQ(boxes().size(), 1u);
    // The tap opens the spot, but with its point empty there is nothing to wrap. The rotation
    // stays at 1, and the ball's box is therefore blue.
    tap(kGreenChoice);
    frame();
    EXPECT_EQ(boxes().size(), 1u);  // nothing on the point
    drag(pos(ball.gameObject()), kSpot);
    EXPECT_THAT(colours(), ElementsAre("Pink Box", "Blue Box"));
}

TEST_F(GiftWrappingTest, EachVisitStartsTheRotationAtPink) {
    // Both values are moved away from their starting state first, or the reset could not be seen.
    GiftEventHandler::count = 2;
    GiftEventHandler::check = false;
    // This second spot has no boxes or placing area; its start alone is enough to reset the state
    // it shares with the first.
    auto& other = object("Other Spot").addComponent<GiftEventHandler>();
    frame();  // a new visit's spot starts
    EXPECT_EQ(GiftEventHandler::count, 0);
    EXPECT_TRUE(GiftEventHandler::check);
    world.destroy(other.gameObject());
}

TEST_F(GiftWrappingTest, TheStoreHidesTheBannerAndItsBackButtonLeadsToTheMap) {
    world.scenes().setBuildList({"Menu", "Loading", "Map"});
    auto& store = object("Store").addComponent<GroceryStore>();
    frame();
    // back() picks the newest ad event, the one left by the store that has just started.
    EXPECT_THAT(world.events().ofKind("ad").back().text, HasSubstr("engine.bannerIsLoaded"));
    store.backToLevelSelection();
    // The call only asks for the load; the test ends while it is still pending, before any scene
    // is swapped.
    EXPECT_TRUE(world.scenes().loadPending());
}

TEST_F(GiftWrappingTest, ACounterMissingItsSpotsPointTemplatesOrChoicesIsRefused) {
    // The spot names itself as its pink box, which passes because that field only has to be
    // filled; blue and green are left out. The counter's gift field is valid, so its three
    // messages concern the choices alone: two without a collider and one empty.
    const auto errors = engine::loadSceneText(world, R"({"objects": [
        {"name": "Spot", "components": [{"type": "BoxCollider2D"},
            {"type": "GiftEventHandler", "fields": {"pink": "Spot"}}]},
        {"name": "Choice"},
        {"name": "Counter", "components": [{"type": "Gift", "fields": {
            "gift": "Spot", "pink": "Choice", "green": "Choice"}}]}
    ]})",
                                              "scenes/GroceryStore.json", world.scenes().assets());
    EXPECT_THAT(errors,
                ElementsAre(HasSubstr("\"Spot\": component \"GiftEventHandler\": field \"blue\""),
                            HasSubstr("field \"green\": is empty"),
                            HasSubstr("needs a PlacingObjectData"), HasSubstr("needs a child"),
                            HasSubstr("\"Counter\": component \"Gift\": field \"pink\": has no "
                                      "PolygonCollider2D"),
                            HasSubstr("field \"blue\": is empty"),
                            HasSubstr("field \"green\": has no PolygonCollider2D")));
}

}  // namespace
}  // namespace lantern::testing
