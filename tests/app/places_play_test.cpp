// The town's activity places as shipped, each played by its script of
// scripts/places/: the dress-up shop's arrows, the showroom's cars and paint,
// the grocery's basket and gift counter, the bedroom's drawing board. A
// script's last part, from its "# out:" line, is played after the checks of
// what the child made.
#include <filesystem>

#include "activities/drawing/dot_manager.h"
#include "activities/dressup/dressup.h"
#include "activities/gifts/gift_event_handler.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_widgets.h"
#include "play_log.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class PlacesPlayTest : public RoomPlayTest {
  protected:
    // Plays scripts/places/<name> up to its "# out:" line; out() plays the rest.
    void playPlace(const std::string& name) { playFile("places/" + name); }
    void out() { playOut(); }
    // Every visit, activity and way out included, logs no problem.
    void TearDown() override { EXPECT_THAT(problemLines(world.events()), ::testing::IsEmpty()); }
    std::string scene() { return world.scenes().activeSceneName(); }
    std::vector<std::string> adCalls() {
        std::vector<std::string> calls;
        for (auto& e : world.events().ofKind("ad"))
            calls.push_back(e.text);
        return calls;
    }
};

TEST_F(PlacesPlayTest, DressUpPagesBothWaysRoundTheEndsAndLeavesForTheMap) {
    load("DressUp");
    playPlace("dressup.txt");
    EXPECT_EQ(component<Dressup>("Main Camera").dressCounter, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at("Outfits/Set " + std::to_string(i)).activeSelf(), i == 1) << i;
    EXPECT_EQ(plays("btndownsound: dressup-click"), 5);
    EXPECT_THAT(adCalls(), Contains("engine.bannerIsLoaded -> false"));
    out();
    EXPECT_EQ(scene(), "2.SelectionScene");
}

TEST_F(PlacesPlayTest, ShowroomCarsKeepTheirPaint) {
    load("CarShowroom");
    auto paint = [&](const std::string& car) {
        return component<engine::SpriteRenderer>("Cars/" + car).color;
    };
    auto swatch = [&](const std::string& name) {
        return component<engine::Image>("Canvas/Palette/" + name).color;
    };
    const engine::Color roundBefore = paint("Round Car");
    playPlace("showroom.txt");
    EXPECT_TRUE(at("Cars/Sports Car").activeSelf());
    EXPECT_FALSE(at("Cars/Van").activeSelf());
    EXPECT_FALSE(at("Cars/Round Car").activeSelf());
    EXPECT_EQ(paint("Sports Car"), swatch("Blue"));
    EXPECT_EQ(paint("Van"), swatch("Green"));
    EXPECT_EQ(paint("Round Car"), roundBefore);
    EXPECT_THAT(adCalls(), Contains(HasSubstr("video.playAd")));
    out();
    EXPECT_EQ(scene(), "2.SelectionScene");
}

TEST_F(PlacesPlayTest, GroceryBasketAndGiftCounterAndTheShopKeptForTheNextVisit) {
    load("GroceryStore");
    const engine::Vec3 boxStart = at("Pink Box").transform().position();
    // The wrapped boxes: roots named like the templates, made after them.
    auto boxes = [&] {
        std::vector<engine::GameObject*> made;
        int templates = 0;
        for (engine::Transform* root : world.rootTransforms())
            if (root->gameObject().name().ends_with(" Box") && ++templates > 3)
                made.push_back(&root->gameObject());
        return made;
    };
    auto colours = [&] {
        std::vector<std::string> names;
        for (engine::GameObject* b : boxes())
            names.push_back(b->name());
        return names;
    };
    playPlace("grocery.txt");
    EXPECT_THAT(colours(), ElementsAre("Pink Box", "Blue Box", "Green Box", "Pink Box"));
    for (engine::GameObject* b : boxes()) {
        EXPECT_NEAR(b->transform().position().x, boxStart.x + GiftEventHandler::kSlideDistance,
                    1e-3);
        EXPECT_NEAR(b->transform().position().y, boxStart.y, 1e-3);
    }
    EXPECT_THAT(parentOf("Apple"), StartsWith("Basket/Point"));
    EXPECT_THAT(parentOf("Teddy"), StartsWith("Basket/Point"));
    EXPECT_EQ(parentOf("Milk"), "Gift Spot/Point");

    out();  // the back picture saves the shop
    EXPECT_EQ(scene(), "2.SelectionScene");
    EXPECT_TRUE(std::filesystem::exists(data / "GroceryStore.dat"));
    load("GroceryStore");
    settle(1.5f);
    EXPECT_THAT(parentOf("Apple"), StartsWith("Basket/Point"));
    EXPECT_THAT(parentOf("Teddy"), StartsWith("Basket/Point"));
    EXPECT_EQ(parentOf("Milk"), "Gift Spot/Point");
    EXPECT_THAT(colours(), ElementsAre("Pink Box"));  // a new visit wraps from pink again
}

TEST_F(PlacesPlayTest, DrawingBoardStrokesNotepadsAndTheSponge) {
    load("Bedroom");
    playPlace("drawing.txt");
    const std::vector<DotManager*> pads = at("Drawing").getComponents<DotManager>();
    ASSERT_EQ(pads.size(), 2u);
    ASSERT_EQ(pads[0]->createdPaints.size(), 1u);
    // The blue notepad's drag drew too: pulled past the frame's bottom, the
    // finger came off the binding onto the paper, and a finger on the paper draws.
    ASSERT_EQ(pads[1]->createdPaints.size(), 2u);
    engine::GameObject& blue = *pads[0]->createdPaints[0];
    engine::GameObject& red = *pads[1]->createdPaints[0];
    EXPECT_EQ(blue.getComponent<engine::LineRenderer>()->materialColor(),
              (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(red.getComponent<engine::LineRenderer>()->materialColor(),
              (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(red.getComponent<engine::LineRenderer>()->sortingOrder, 10);
    EXPECT_EQ(world.pathOf(red.transform().parent()->gameObject()), "Board/Notepad 2/Paper");

    // The blue notepad went down with its drawing and stopped 0.6 above the
    // board's bottom edge; the red one stayed.
    const float bottom = at("Board").getComponent<engine::SpriteRenderer>()->bounds().min().y;
    const float middle = at("Board").transform().position().y;
    EXPECT_NEAR(at("Board/Notepad 2").transform().position().y, bottom + 0.6f, 1e-4);
    EXPECT_NEAR(at("Board/Notepad 1").transform().position().y, middle, 1e-4);
    const float dropped = middle - (bottom + 0.6f);
    const std::vector<engine::Vec3> drawn =
        red.getComponent<engine::LineRenderer>()->worldPositions();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_NEAR(drawn.front().x, 4.7f, 0.25f);  // where the pencil came onto the paper
    EXPECT_NEAR(drawn.front().y + dropped, 1.75f, 0.25f);
    EXPECT_NEAR(drawn.back().x, 7.4f, 1e-3);  // and on beyond it, until the finger lifted

    out();
    EXPECT_TRUE(pads[0]->createdPaints.empty());
    EXPECT_TRUE(pads[1]->createdPaints.empty());
    int strokes = 0;
    for (auto* line : world.findObjectsOfType<engine::LineRenderer>())
        strokes += line->gameObject().name() == "Stroke";
    EXPECT_EQ(strokes, 1);  // the template alone
}

}  // namespace
}  // namespace lantern::testing
