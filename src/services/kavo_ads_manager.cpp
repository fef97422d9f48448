/*
 * Sets up the ad providers once per process and routes the scenes' ad calls to whichever providers
 * AdServices holds at that moment. start() copies the configured ids into class-wide fields first,
 * because the initialisers and the static operations read the copies. Banner work runs in two
 * routines: loadBannerAd() asks for a banner and is started again on failure, and
 * ShowBannerWhenReady() polls until the placement can be shown.
 */
#include "services/kavo_ads_manager.h"

#include "platform/app/app_services.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"
#include "services/ad_services.h"
#include "services/analytics.h"

namespace lantern {
namespace {

// Either sign is enough. isReady() is asked only when no banner is loaded, which also shows in the
// calls the local network records.
bool bannerAvailable(engine::World& w, EngineAdNetwork& ads) {
    return ads.bannerIsLoaded(w) || ads.isReady(w, KavoAdsManager::kBannerPlacement);
}

}  // namespace

void KavoAdsManager::resetClassWideState() {
    AndroidEngineAdsIDLoc.clear();
    AndroidVideoNetworkIDLoc.clear();
    AndroidVideoNetworkPlacement.clear();
    GooglePackageLoc.clear();
    // Lets the next start() run the whole setup again.
    FirstTimeFlag = false;
}

void KavoAdsManager::start() {
    // A later manager, for instance when its scene is loaded again, stops here: its configured ids
    // are ignored and it starts no banner routine.
    if (FirstTimeFlag)
        return;
    FirstTimeFlag = true;
    AndroidEngineAdsIDLoc = PSEngineAdsID;
    AndroidVideoNetworkIDLoc = PSVideoNetworkID;
    AndroidVideoNetworkPlacement = PSPlacementID;
    GooglePackageLoc = GooglePackage;
    InitializeEngineAds();
    InitializeVideoNetwork();
    // showMediatedInterstitial() shows before it loads, so the first load has to be requested
    // here.
    AdServices::mediation().loadInterstitial(world());
    Analytics::init(world());
    startRoutine(loadBannerAd());
}

void KavoAdsManager::InitializeEngineAds() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (ads.isSupported(world()))
        ads.initialize(world(), AndroidEngineAdsIDLoc);
}

void KavoAdsManager::InitializeVideoNetwork() {
    world().log("ads: video network app id " + AndroidVideoNetworkIDLoc);
    AdServices::videoNetwork().initialize(world(), AndroidVideoNetworkIDLoc);
}

engine::Routine KavoAdsManager::loadBannerAd() {
    // The wait comes before the request, so a retry is delayed too. A network that fails inside
    // loadBanner(), as the local one can, would otherwise restart this routine over and over
    // without a pause.
    co_await engine::wait(1);
    // The network may answer after this manager is gone (its scene unloaded).
    engine::Ref<KavoAdsManager> self(this);
    engine::World& w = world();
    BannerLoadOptions options;
    // Both callbacks use the world by reference, so it has to outlive the pending load. Only the
    // manager is looked up again.
    options.loadCallback = [&w] { w.log("Ad Loaded"); };
    options.errorCallback = [&w, self](const std::string& message) {
        w.log("Error: " + message);
        if (KavoAdsManager* m = self.get(); m && !m->destroyed())
            m->startRoutine(m->loadBannerAd());
    };
    EngineAdNetwork& ads = AdServices::engineNetwork();
    ads.loadBanner(w, kBannerPlacement, std::move(options));
    if (bannerAvailable(w, ads))
        startRoutine(ShowBannerWhenReady());
}

engine::Routine KavoAdsManager::ShowBannerWhenReady() {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    for (;;) {
        // Stricter than bannerAvailable(), which also accepts a loaded banner whose placement is
        // not ready yet. The first check is immediate, later ones follow every 0.7 seconds, with
        // no limit on attempts.
        if (ads.isReady(world(), kBannerPlacement)) {
            ads.showBanner(world(), kBannerPlacement);
            ads.setBannerPosition(world(), BannerPosition::TopCenter);
            world().log("ads: banner ready true");
            world().log("out");
            co_return;
        }
        co_await engine::wait(0.7);
        world().log("in");
    }
}

void KavoAdsManager::ShowEngineBannerAd(engine::World& world) {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (bannerAvailable(world, ads))
        ads.setBannerPosition(world, BannerPosition::TopCenter);
    // Sent even when nothing is available; the network decides what to do with it. The local one
    // draws no strip until a banner has loaded.
    ads.showBanner(world, kBannerPlacement);
}

void KavoAdsManager::HideEngineBannerAd(engine::World& world) {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (ads.bannerIsLoaded(world))
        ads.hideBanner(world);
}

void KavoAdsManager::ShowEngineVideoAd(engine::World& world) {
    EngineAdNetwork& ads = AdServices::engineNetwork();
    if (ads.isReady(world, kVideoPlacement))
        ads.show(world, kVideoPlacement);
}

void KavoAdsManager::showVideoNetworkAd(engine::World& world) {
    world.log("ads: video network placement " + AndroidVideoNetworkPlacement);
    AdServices::videoNetwork().playAd(world, AndroidVideoNetworkPlacement);
}

void KavoAdsManager::showMediatedInterstitial(engine::World& world) {
    AdMediation& m = AdServices::mediation();
    // The order matters: this shows the interstitial requested by start() or by the previous call,
    // and the load then requests one for the next call.
    m.showInterstitial(world);
    m.loadInterstitial(world);
}

void KavoAdsManager::showBanner() {
    AdServices::mediation().showBanner(world(), AdMediation::BannerSlot::Top,
                                       AdMediation::BannerSize::Smart);
}

void KavoAdsManager::hideBanner() {
    AdServices::mediation().hideBanner(world());
}

std::string KavoAdsManager::rateUsLink(engine::World& world) {
    std::string id = GooglePackageLoc;
    // "details?id=" with nothing after it opens no page at all.
    if (id.empty())
        id = world.app().packageIdentifier();
    return kStoreLinkPrefix + id;
}

void KavoAdsManager::RateUs(engine::World& world) {
    world.app().openUrl(rateUsLink(world));
}

}  // namespace lantern
