// The dining room's taps: the spot opens the panel once a visit, the up
// button leads to the house, both on one tap when they overlap; taps on UI
// widgets are the widgets'.
#include "dining_fixture.h"

namespace lantern::testing {
namespace {

struct TapCase {
    const char* what;
    engine::Vec3 at;
    bool opens;
    bool leaves;
};

class DiningRoomTapTest : public DiningTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(DiningRoomTapTest, TheSpotOpensThePanelAndTheUpButtonLeavesForTheHouse) {
    const TapCase c = GetParam();
    frame();
    tap(c.at);
    EXPECT_EQ(room->diningRoomActivity->activeSelf(), c.opens);
    // The spot is off once the panel opened or the room is being left.
    EXPECT_EQ(colliderOn(room->diningActivityObject), !c.opens && !c.leaves);
    if (c.leaves) {
        EXPECT_THAT(loadsAsked(), ::testing::ElementsAre("House"));
        EXPECT_FALSE(room->btnUp->getComponent<engine::Collider2D>()->enabled());
    } else {
        EXPECT_THAT(loadsAsked(), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Taps, DiningRoomTapTest,
                         ::testing::Values(TapCase{"spot", {-0.8f, 0, 0}, true, false},
                                           TapCase{"up", {2.2f, 0, 0}, false, true},
                                           TapCase{"both", {0.75f, 0, 0}, true, true},
                                           TapCase{"nothing", {5, 3, 0}, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DiningTest, TheSpotOpensThePanelOnlyOnceAVisit) {
    frame();
    tap({-0.8f, 0, 0});
    ASSERT_TRUE(room->diningRoomActivity->activeSelf());
    activity->homeButton();
    tap({-0.8f, 0, 0});
    EXPECT_FALSE(room->diningRoomActivity->activeSelf());
}

TEST_F(DiningTest, ATapOnAUiWidgetIsTheWidgets) {
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& widget = world.createObject("Picture", &canvas.transform());
    const engine::Vec2 spot = world.render().worldToScreen({-0.8f, 0, 0});
    widget.transform().setLocalPosition({spot.x, spot.y, 0});
    widget.addComponent<engine::Image>().size = {80, 80};
    frame();
    tap({-0.8f, 0, 0});
    EXPECT_FALSE(room->diningRoomActivity->activeSelf());
}

}  // namespace
}  // namespace lantern::testing
