// The one way scenes reach advertising: class-wide operations that work from
// any scene once the first scene's manager has set the services up.
//
// The manager in the app's first scene initialises the three networks once
// per process, keeps its configured ids in class-wide fields, and loads the
// banner in the background: a failed load is retried a second later, for as
// long as the manager lives, and no frame ever waits for a network.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace lantern {

class KavoAdsManager : public engine::Component {
  public:
    // Configured per build in the first scene; never written into code.
    std::string PSEngineAdsID;
    std::string PSVideoNetworkID;
    std::string PSPlacementID;
    std::string GooglePackage;

    // Copies of the configured ids, for the class-wide operations.
    static inline std::string AndroidEngineAdsIDLoc;
    static inline std::string AndroidVideoNetworkIDLoc;
    static inline std::string AndroidVideoNetworkPlacement;
    static inline std::string GooglePackageLoc;
    // Set once the services have been initialised in this process.
    static inline bool FirstTimeFlag = false;

    static constexpr const char* kBannerPlacement = "banner";
    static constexpr const char* kVideoPlacement = "video";
    static constexpr const char* kStoreLinkPrefix = "market://details?id=";

    // `world` is the caller's (`world()` of the component that asks).
    static void ShowEngineBannerAd(engine::World& world);
    static void HideEngineBannerAd(engine::World& world);
    static void showMediatedInterstitial(engine::World& world);
    static void showVideoNetworkAd(engine::World& world);
    static void ShowEngineVideoAd(engine::World& world);
    // The store app's page of this app: the configured package id, or the
    // app's own identifier when none was configured.
    static void RateUs(engine::World& world);
    static std::string rateUsLink(engine::World& world);

    void InitializeEngineAds();
    void InitializeVideoNetwork();
    engine::Routine loadBannerAd();
    engine::Routine ShowBannerWhenReady();
    // The mediated banner; nothing in the game shows it, buttons may.
    void showBanner();
    void hideBanner();
    void LoadMoreFun() {}

    void start() override;

    // A new process: nothing initialised, no ids.
    static void resetClassWideState();
};

}  // namespace lantern
