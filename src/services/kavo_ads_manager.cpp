#include "services/kavo_ads_manager.h"

#include "platform/app/app_services.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"
#include "services/ad_services.h"
#include "services/analytics.h"

namespace lantern {
namespace {

void debugLine(std::string line) {
    if (engine::World* w = engine::World::current())
        w->log(std::move(line));
}

bool bannerAvailable(EngineAdNetwork& ads) {
    return ads.bannerIsLoaded() || ads.isReady(KavoAdsManager::kBannerPlacement);
}

}  // namespace

void KavoAdsManager::resetClassWideState() {
    AndroidEngineAdsIDLoc.clear();
    AndroidVideoNetworkIDLoc.clear();
    AndroidVideoNetworkPlacement.clear();
    GooglePackageLoc.clear();
    FirstTimeFlag = false;
}

void KavoAdsManager::start() {
    if (FirstTimeFlag)
        return;
    FirstTimeFlag = true;
    AndroidEngineAdsIDLoc = PSEngineAdsID;
    AndroidVideoNetworkIDLoc = PSVideoNetworkID;
    AndroidVideoNetworkPlacement = PSPlacementID;
    GooglePackageLoc = GooglePackage;
    InitializeEngineAds();
    InitializeVideoNetwork();
    AdServices::mediation().loadInterstitial();
    Analytics::init();
    startRoutine(loadBannerAd());
}

void KavoAdsManager::InitializeEngineAds() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (ads.isSupported())
        ads.initialize(AndroidEngineAdsIDLoc);
}

void KavoAdsManager::InitializeVideoNetwork() {
    world().log("ads: video network app id " + AndroidVideoNetworkIDLoc);
    AdServices::videoNetwork().initialize(AndroidVideoNetworkIDLoc);
}

engine::Routine KavoAdsManager::loadBannerAd() {
    co_await engine::wait(1);
    // The network may answer after this manager is gone (its scene unloaded).
    engine::Ref<KavoAdsManager> self(this);
    BannerLoadOptions options;
    options.loadCallback = [] { debugLine("Ad Loaded"); };
    options.errorCallback = [self](const std::string& message) {
        debugLine("Error: " + message);
        if (KavoAdsManager* m = self.get(); m && !m->destroyed())
            m->startRoutine(m->loadBannerAd());
    };
    EngineAdNetwork& ads = AdServices::engineNetwork();
    ads.loadBanner(kBannerPlacement, std::move(options));
    if (bannerAvailable(ads))
        startRoutine(ShowBannerWhenReady());
}

engine::Routine KavoAdsManager::ShowBannerWhenReady() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    for (;;) {
        if (ads.isReady(kBannerPlacement)) {
            ads.showBanner(kBannerPlacement);
            ads.setBannerPosition(BannerPosition::TopCenter);
            world().log("ads: banner ready true");
            world().log("out");
            co_return;
        }
        co_await engine::wait(0.7);
        world().log("in");
    }
}

void KavoAdsManager::ShowEngineBannerAd() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (bannerAvailable(ads))
        ads.setBannerPosition(BannerPosition::TopCenter);
    ads.showBanner(kBannerPlacement);
}

void KavoAdsManager::HideEngineBannerAd() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (ads.bannerIsLoaded())
        ads.hideBanner();
}

void KavoAdsManager::ShowEngineVideoAd() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (ads.isReady(kVideoPlacement))
        ads.show(kVideoPlacement);
}

void KavoAdsManager::showVideoNetworkAd() {
    debugLine("ads: video network placement " + AndroidVideoNetworkPlacement);
    AdServices::videoNetwork().playAd(AndroidVideoNetworkPlacement);
}

void KavoAdsManager::showMediatedInterstitial() {
    AdMediation& m = AdServices::mediation();
    m.showInterstitial();
    m.loadInterstitial();
}

void KavoAdsManager::showBanner() {
    AdServices::mediation().showBanner(AdMediation::BannerSlot::Top,
                                       AdMediation::BannerSize::Smart);
}

void KavoAdsManager::hideBanner() {
    AdServices::mediation().hideBanner();
}

std::string KavoAdsManager::rateUsLink() {
    std::string id = GooglePackageLoc;
    // "details?id=" with nothing after it opens no page at all.
    if (id.empty())
        if (engine::World* w = engine::World::current())
            id = w->app().packageIdentifier();
    return kStoreLinkPrefix + id;
}

void KavoAdsManager::RateUs() {
    if (engine::World* w = engine::World::current())
        w->app().openUrl(rateUsLink());
}

}  // namespace lantern
