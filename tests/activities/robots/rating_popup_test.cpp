// The rating popup: shown at the start only when the device is online and the
// child has not rated yet; the rate button stores the rating before the store
// page opens; either button puts it away and lets the screen pan.
#include "platform/app/app_services.h"
#include "platform/app/url_opener.h"
#include "robot_fixture.h"

namespace lantern::testing {
namespace {

// Notes what the "RateUs" setting says at the moment the page is opened.
class SettingReadingOpener : public engine::UrlOpener {
  public:
    SettingReadingOpener(engine::World& world, std::vector<std::string>& seen)
        : world_(world), seen_(seen) {}
    bool open(const std::string& url, std::string*) override {
        seen_.push_back(url + " with RateUs " +
                        std::to_string(world_.app().settings().getInt("RateUs", 0)));
        return true;
    }

  private:
    engine::World& world_;
    std::vector<std::string>& seen_;
};

struct StartCase {
    bool online;
    int rated;  // -1: never set
    bool popupShown;
};

class RatingPopupTest : public RobotFactoryTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RatingPopupTest, ShowsOnlyOnlineBeforeTheChildHasRated) {
    const StartCase c = GetParam();
    world.app().setInternetReachable(c.online);
    if (c.rated >= 0)
        world.app().settings().setInt("RateUs", c.rated);
    frame();
    EXPECT_EQ(popup->activeSelf(), c.popupShown);
    // Panning is left off under the popup, on otherwise.
    EXPECT_EQ(panner->enabled(), !c.popupShown);
}

INSTANTIATE_TEST_SUITE_P(Starts, RatingPopupTest,
                         ::testing::Values(StartCase{false, -1, false}, StartCase{false, 0, false},
                                           StartCase{true, -1, true}, StartCase{true, 0, true},
                                           StartCase{true, 1, false}, StartCase{true, 7, false}));

TEST_F(RobotFactoryTest, TheRateButtonStoresTheRatingBeforeTheStorePageOpens) {
    std::vector<std::string> opened;
    world.app().setUrlOpener(std::make_unique<SettingReadingOpener>(world, opened));
    world.app().setInternetReachable(true);
    frame();
    ASSERT_TRUE(popup->activeSelf());
    tap(factory->btnRateUs->transform().position());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_THAT(opened[0], ::testing::StartsWith("market://details?id="));
    EXPECT_THAT(opened[0], ::testing::EndsWith("with RateUs 1"));
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(panner->enabled());
    // Hidden, its buttons are not hit any more.
    tap(factory->btnRateUs->transform().position());
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RobotFactoryTest, LaterPutsThePopupAwayForThisVisitOnly) {
    world.app().setInternetReachable(true);
    frame();
    tap(factory->btnLater->transform().position());
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(panner->enabled());
    EXPECT_FALSE(world.app().settings().hasKey("RateUs"));
    EXPECT_TRUE(world.events().ofKind("url.open").empty());
    // A tap beside both buttons does nothing while the popup shows.
    popup->setActive(true);
    tap({0, 3, 0});
    EXPECT_TRUE(popup->activeSelf());
}

}  // namespace
}  // namespace lantern::testing
