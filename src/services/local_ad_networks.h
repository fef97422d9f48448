// Stand-ins for the ad networks on our machines. Every call is written into
// the asking world's event log as kind "ad" (queries with their answer), so
// tests and headless dumps show exactly what the game asked. With
// `placeholders` on (the desktop build) they also put a plain stand-in on
// screen: a banner strip at the top centre, and full-screen cards for
// interstitials and videos that the player closes.
#pragma once

#include <set>
#include <string>

#include "platform/scene/fwd.h"
#include "platform/scene/handle.h"
#include "services/ad_networks.h"

namespace lantern {

// Writes one "ad" event into `world`.
void recordAdCall(engine::World& world, const std::string& text);

class LocalEngineAdNetwork final : public EngineAdNetwork {
  public:
    enum class BannerLoad { Succeed, Fail, Never };

    bool supported = true;
    BannerLoad bannerLoad = BannerLoad::Succeed;
    std::string failMessage = "no fill";
    // Placements that report ready. A banner that loaded makes its own
    // placement ready too unless `loadMakesReady` is off.
    std::set<std::string> readyPlacements{"video"};
    bool loadMakesReady = true;
    bool placeholders = false;

    bool isSupported(engine::World& world) override;
    void initialize(engine::World& world, const std::string& gameId) override;
    bool isReady(engine::World& world, const std::string& placementId) override;
    void show(engine::World& world, const std::string& placementId) override;
    void loadBanner(engine::World& world, const std::string& placementId,
                    BannerLoadOptions options) override;
    bool bannerIsLoaded(engine::World& world) override;
    void showBanner(engine::World& world) override;
    void showBanner(engine::World& world, const std::string& placementId) override;
    void hideBanner(engine::World& world) override;
    void setBannerPosition(engine::World& world, BannerPosition position) override;

    // The placeholder strip while it is on screen in `world`.
    engine::GameObject* bannerObject(engine::World& world) const;

  private:
    void showStrip(engine::World& world);
    bool loaded_ = false;
    engine::Ref<engine::GameObject> banner_;
};

class LocalVideoAdNetwork final : public VideoAdNetwork {
  public:
    bool placeholders = false;
    void initialize(engine::World& world, const std::string& appId) override;
    void playAd(engine::World& world, const std::string& placementId) override;
};

class LocalAdMediation final : public AdMediation {
  public:
    bool placeholders = false;
    void loadInterstitial(engine::World& world) override;
    void showInterstitial(engine::World& world) override;
    void showBanner(engine::World& world, BannerSlot slot, BannerSize size) override;
    void hideBanner(engine::World& world) override;

  private:
    engine::Ref<engine::GameObject> banner_;
};

}  // namespace lantern
