/*
 * Steps a world holding the ads manager and checks it by the events the local ad networks record,
 * so an expected list also fixes the order of the calls. The manager starts the networks once,
 * then loads a banner a second later and waits until it may be shown. Other calls are class-wide
 * and work without a manager in the scene. The ids, the first-time flag and the networks outlive a
 * world, so they are reset before and after each test.
 */
#include "services/kavo_ads_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/app/app_services.h"
#include "platform/backend/headless/recording_url_opener.h"
#include "platform/scene/world.h"
#include "services/ad_services.h"
#include "services/local_ad_networks.h"
#include "services/service_types.h"

namespace lantern {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kDt = 1.0f / 16;  // exact in binary, so times add up exactly

std::vector<std::string> texts(engine::World& w, const char* kind) {
    std::vector<std::string> out;
    for (auto& e : w.events().ofKind(kind))
        out.push_back(e.text);
    return out;
}

// The times of the events whose text matches exactly, in recorded order. The list is empty when
// there are none, so its size doubles as a count.
std::vector<double> timesOf(engine::World& w, const char* kind, const std::string& text) {
    std::vector<double> out;
    for (auto& e : w.events().ofKind(kind))
        if (e.text == text)
            out.push_back(e.time);
    return out;
}

class KavoAdsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetServiceClassWideState();
        world.events().clear();
    }
    void TearDown() override { resetServiceClassWideState(); }

    // The network is class-wide. Tests change its switches and do not put them back; the reset in
    // SetUp and TearDown keeps that from reaching the next test. The cast throws if another kind
    // of network is installed.
    LocalEngineAdNetwork& engineAds() {
        return dynamic_cast<LocalEngineAdNetwork&>(AdServices::engineNetwork());
    }
    // The suffix gives a second manager different ids, so that a test can tell whose were kept.
    // They are set before the first frame, in time for the manager's start.
    KavoAdsManager& addManager(const std::string& suffix = "") {
        auto& m = world.createObject("Ads" + suffix).addComponent<KavoAdsManager>();
        m.PSEngineAdsID = "engine-game" + suffix;
        m.PSVideoNetworkID = "video-app" + suffix;
        m.PSPlacementID = "video-placement" + suffix;
        m.GooglePackage = "com.example.kids" + suffix;
        return m;
    }
    void run(double seconds) {
        // Rounds down to whole frames: run(kDt) is one frame, run(1.25) is 20 and run(5.5) is 88.
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n; ++i) {
            engine::FrameInput in;
            in.deltaTime = kDt;
            world.step(in);
        }
    }
    engine::World world;
};

TEST_F(KavoAdsManagerTest, InitialisesOnceAcrossScenesWithTheFirstIds) {
    addManager();
    run(kDt);
    // This flag outlives the scene and tells a later manager that the networks have been started.
    EXPECT_TRUE(KavoAdsManager::FirstTimeFlag);
    EXPECT_THAT(texts(world, "ad"),
                ElementsAre("engine.isSupported -> true", "engine.initialize engine-game",
                            "video.initialize video-app", "mediation.loadInterstitial audience"));
    EXPECT_THAT(texts(world, "analytics"), ElementsAre("init"));

    // The next scene brings its own manager: it does nothing at start.
    world.clearScene();
    world.events().clear();
    // Different ids on purpose: if the second manager stored its own, the four checks below would
    // see the suffix.
    addManager("-later");
    run(kDt);
    EXPECT_THAT(texts(world, "ad"), IsEmpty());
    EXPECT_EQ(KavoAdsManager::AndroidEngineAdsIDLoc, "engine-game");
    EXPECT_EQ(KavoAdsManager::AndroidVideoNetworkIDLoc, "video-app");
    EXPECT_EQ(KavoAdsManager::AndroidVideoNetworkPlacement, "video-placement");
    EXPECT_EQ(KavoAdsManager::GooglePackageLoc, "com.example.kids");
}

TEST_F(KavoAdsManagerTest, UnsupportedEngineNetworkIsNotInitialisedButStillAsked) {
    // Has to be set before the manager's first frame, which is when support is asked about.
    engineAds().supported = false;
    addManager();
    run(kDt);
    EXPECT_THAT(texts(world, "ad"),
                ElementsAre("engine.isSupported -> false", "video.initialize video-app",
                            "mediation.loadInterstitial audience"));
    // Showing a video goes by whether the placement is ready and not by whether the network is
    // supported, so the call still gets through.
    KavoAdsManager::ShowEngineVideoAd(world);
    EXPECT_EQ(texts(world, "ad").back(), "engine.show video");
}

TEST_F(KavoAdsManagerTest, BannerLoadedAfterASecondIsShownAtTheTopCentre) {
    addManager();
    run(kDt);
    // Drops the start-up events, leaving the banner sequence alone in the lists below.
    world.events().clear();
    run(1);
    // Here the manager shows the banner first and places it afterwards. ShowEngineBannerAd does it
    // the other way round when the banner is already loaded.
    EXPECT_THAT(texts(world, "ad"),
                ElementsAre("engine.loadBanner banner", "engine.bannerIsLoaded -> true",
                            "engine.isReady banner -> true", "engine.showBanner banner",
                            "engine.setBannerPosition TopCenter"));
    EXPECT_THAT(texts(world, "log"), ElementsAre("Ad Loaded", "ads: banner ready true", "out"));
    world.events().clear();
    // Five quiet seconds show that both the loading and the polling have ended.
    run(5);
    EXPECT_THAT(texts(world, "ad"), IsEmpty());
}

TEST_F(KavoAdsManagerTest, FailingBannerLoadIsRetriedEverySecondWhileFramesRun) {
    engineAds().bannerLoad = LocalEngineAdNetwork::BannerLoad::Fail;
    engineAds().failMessage = "network off";
    addManager();
    // 88 frames make 5.5 s. The loads fall at about 1, 2, 3, 4 and 5 s, and a sixth would come
    // after the end.
    run(5.5);
    const auto loads = timesOf(world, "ad", "engine.loadBanner banner");
    ASSERT_EQ(loads.size(), 5u);
    // Exact comparison works because a second is 16 whole frames of 1/16 s.
    for (std::size_t i = 1; i < loads.size(); ++i)
        EXPECT_DOUBLE_EQ(loads[i] - loads[i - 1], 1.0);
    EXPECT_EQ(timesOf(world, "log", "Error: network off").size(), 5u);
    EXPECT_EQ(world.time().frameCount(), 88u);  // every frame ran
    EXPECT_TRUE(timesOf(world, "ad", "engine.showBanner banner").empty());

    // The retries belong to the manager: gone with its scene.
    world.clearScene();
    world.events().clear();
    // Three seconds would have held about three more retries.
    run(3);
    EXPECT_THAT(texts(world, "ad"), IsEmpty());
}

TEST_F(KavoAdsManagerTest, BannerWaitsForItsPlacementPollingEvery0_7Seconds) {
    // The banner loads but its placement stays unready, so the manager has to go on polling.
    engineAds().loadMakesReady = false;
    engineAds().readyPlacements.clear();
    addManager();
    run(3);  // loaded at about 1 s; polls then and every 0.7 s after
    // 0.7 s is 11.2 frames, so each wait lasts 12 frames or 0.75 s. The polls come at about 1,
    // 1.75 and 2.5 s, and the fourth would be at 3.25 s.
    const auto polls = timesOf(world, "ad", "engine.isReady banner -> false");
    ASSERT_EQ(polls.size(), 3u);
    for (std::size_t i = 1; i < polls.size(); ++i) {
        // Just one whole number of frames fits these bounds: 11 frames are 0.6875 s, too short,
        // and 13 are 0.8125 s, past 0.7625.
        EXPECT_GE(polls[i] - polls[i - 1], 0.7);
        EXPECT_LT(polls[i] - polls[i - 1], 0.7 + kDt);
    }
    EXPECT_EQ(timesOf(world, "log", "in").size(), 2u);

    engineAds().readyPlacements.insert("banner");
    // Longer than one wait, so the next poll is sure to fall inside it and find the placement
    // ready.
    run(1);
    EXPECT_EQ(timesOf(world, "ad", "engine.showBanner banner").size(), 1u);
    EXPECT_EQ(texts(world, "ad").back(), "engine.setBannerPosition TopCenter");
    world.events().clear();
    // Longer than two waits, so polling that had not stopped would leave events here.
    run(2);
    EXPECT_THAT(texts(world, "ad"), IsEmpty());
}

TEST_F(KavoAdsManagerTest, ClassWideOperationsAskTheNetworksAsTheGameNeeds) {
    // Nothing is loaded or ready, so the first half covers what each call does without an ad.
    engineAds().readyPlacements.clear();
    // The map opened twice before the banner loaded: shown twice, never placed.
    KavoAdsManager::ShowEngineBannerAd(world);
    KavoAdsManager::ShowEngineBannerAd(world);
    KavoAdsManager::HideEngineBannerAd(world);
    KavoAdsManager::ShowEngineVideoAd(world);
    // An unready banner is shown all the same, but hiding one that is not loaded ends at the
    // question, and an unready video is not shown.
    EXPECT_THAT(texts(world, "ad"),
                ElementsAre("engine.bannerIsLoaded -> false", "engine.isReady banner -> false",
                            "engine.showBanner banner", "engine.bannerIsLoaded -> false",
                            "engine.isReady banner -> false", "engine.showBanner banner",
                            "engine.bannerIsLoaded -> false", "engine.isReady video -> false"));

    world.events().clear();
    // Loaded straight through the network, as this test has no manager. The empty argument means
    // that nobody listens for the result.
    engineAds().loadBanner(world, "banner", {});
    KavoAdsManager::ShowEngineBannerAd(world);
    KavoAdsManager::HideEngineBannerAd(world);
    engineAds().readyPlacements.insert("video");
    KavoAdsManager::ShowEngineVideoAd(world);
    KavoAdsManager::showMediatedInterstitial(world);
    // Read at the moment of the call, so a change made now reaches the next ad.
    KavoAdsManager::AndroidVideoNetworkPlacement = "rewarded";
    KavoAdsManager::showVideoNetworkAd(world);
    // With the banner loaded, its placement's readiness is not asked, and it is placed before it
    // is shown. After an interstitial is shown, the next is requested at once.
    EXPECT_THAT(texts(world, "ad"),
                ElementsAre("engine.loadBanner banner", "engine.bannerIsLoaded -> true",
                            "engine.setBannerPosition TopCenter", "engine.showBanner banner",
                            "engine.bannerIsLoaded -> true", "engine.hideBanner",
                            "engine.isReady video -> true", "engine.show video",
                            "mediation.showInterstitial audience",
                            "mediation.loadInterstitial audience", "video.playAd rewarded"));
}

TEST_F(KavoAdsManagerTest, RateUsOpensTheStoreAppPageOfThisApp) {
    // RateUs reads the id at each call, so no manager has to exist and a later change takes
    // effect.
    KavoAdsManager::GooglePackageLoc = "com.example.kids";
    KavoAdsManager::RateUs(world);
    // Without a configured id the app's own identifier stands in: a link
    // with an empty id would open no page.
    KavoAdsManager::GooglePackageLoc.clear();
    world.app().setPackageIdentifier("com.example.own");
    KavoAdsManager::RateUs(world);
    auto& opener = dynamic_cast<engine::RecordingUrlOpener&>(world.app().urlOpener());
    EXPECT_THAT(opener.opened, ElementsAre("market://details?id=com.example.kids",
                                           "market://details?id=com.example.own"));
    EXPECT_THAT(texts(world, "url.open"), ElementsAre("market://details?id=com.example.kids",
                                                      "market://details?id=com.example.own"));
}

TEST_F(KavoAdsManagerTest, PlaceholdersShowTheBannerAndACardThePlayerCloses) {
    // Switched on before the manager starts, so that its ads appear as objects in the world that
    // can be found and clicked.
    AdServices::useLocalProviders(true);
    addManager();
    // 20 frames, enough to get past the banner's load at about one second.
    run(1.25);
    engine::GameObject* banner = world.find("Ad Banner");
    ASSERT_NE(banner, nullptr);
    KavoAdsManager::HideEngineBannerAd(world);
    EXPECT_EQ(world.find("Ad Banner"), nullptr);  // hidden, kept for the next show
    KavoAdsManager::ShowEngineBannerAd(world);
    // The same object comes back: hiding makes find() miss it but does not destroy it.
    EXPECT_EQ(world.find("Ad Banner"), banner);

    KavoAdsManager::ShowEngineVideoAd(world);
    world.clearScene();  // a scene load does not take the ad away
    ASSERT_NE(world.find("Ad Card"), nullptr);
    engine::FrameInput in;
    in.deltaTime = kDt;
    // Buttons are pressed by name, and the card is gone within that same frame.
    in.clickedButtons = {"Close Ad"};
    world.step(in);
    EXPECT_EQ(world.find("Ad Card"), nullptr);
    // The banner survives the scene change too, and closing the card does not touch it.
    EXPECT_NE(world.find("Ad Banner"), nullptr);
}

}  // namespace
}  // namespace lantern
