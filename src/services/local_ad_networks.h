// Stand-ins for the ad networks on our machines. Every call is written into
// the current world's event log as kind "ad" (queries with their answer), so
// tests and headless dumps show exactly what the game asked. With
// `placeholders` on (the desktop build) they also put a plain stand-in on
// screen: a banner strip at the top centre, and full-screen cards for
// interstitials and videos that the player closes.
#pragma once

#include <set>
#include <string>

#include "platform/scene/handle.h"
#include "services/ad_networks.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace lantern {

// Writes one "ad" event into the current world, if there is one.
void recordAdCall(const std::string& text);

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

    bool isSupported() override;
    void initialize(const std::string& gameId) override;
    bool isReady(const std::string& placementId) override;
    void show(const std::string& placementId) override;
    void loadBanner(const std::string& placementId, BannerLoadOptions options) override;
    bool bannerIsLoaded() override;
    void showBanner() override;
    void showBanner(const std::string& placementId) override;
    void hideBanner() override;
    void setBannerPosition(BannerPosition position) override;

    // The placeholder strip while it is on screen in the current world.
    engine::GameObject* bannerObject() const;

  private:
    void showStrip();
    bool loaded_ = false;
    engine::World* bannerWorld_ = nullptr;
    engine::Ref<engine::GameObject> banner_;
};

class LocalVideoAdNetwork final : public VideoAdNetwork {
  public:
    bool placeholders = false;
    void initialize(const std::string& appId) override;
    void playAd(const std::string& placementId) override;
};

class LocalAdMediation final : public AdMediation {
  public:
    bool placeholders = false;
    void loadInterstitial() override;
    void showInterstitial() override;
    void showBanner(BannerSlot slot, BannerSize size) override;
    void hideBanner() override;

  private:
    engine::World* bannerWorld_ = nullptr;
    engine::Ref<engine::GameObject> banner_;
};

}  // namespace lantern
