// The three advertising services the game talks to, as the game needs them.
// Real network SDKs plug in behind these interfaces; on our machines the local
// providers (local_ad_networks.h) stand in for them. Only KavoAdsManager calls
// these; scenes go through its class-wide operations. Every call names the
// world that asks (where a stand-in records the call and puts its picture).
#pragma once

#include <functional>
#include <string>

#include "platform/scene/fwd.h"

namespace lantern {

enum class BannerPosition { TopCenter, BottomCenter };

// What a banner load reports back. Either callback may be empty; a provider
// may call one of them before loadBanner returns or any time later, on the
// main thread, while the world that asked still exists.
struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

// The engine vendor's network: banners and a video placement.
class EngineAdNetwork {
  public:
    virtual ~EngineAdNetwork() = default;
    virtual bool isSupported(engine::World& world) = 0;
    virtual void initialize(engine::World& world, const std::string& gameId) = 0;
    virtual bool isReady(engine::World& world, const std::string& placementId) = 0;
    virtual void show(engine::World& world, const std::string& placementId) = 0;
    virtual void loadBanner(engine::World& world, const std::string& placementId,
                            BannerLoadOptions options) = 0;
    virtual bool bannerIsLoaded(engine::World& world) = 0;
    virtual void showBanner(engine::World& world) = 0;
    virtual void showBanner(engine::World& world, const std::string& placementId) = 0;
    // Hides without destroying; a later show brings the same banner back.
    virtual void hideBanner(engine::World& world) = 0;
    virtual void setBannerPosition(engine::World& world, BannerPosition position) = 0;
};

// The video network reached through its own SDK.
class VideoAdNetwork {
  public:
    virtual ~VideoAdNetwork() = default;
    virtual void initialize(engine::World& world, const std::string& appId) = 0;
    virtual void playAd(engine::World& world, const std::string& placementId) = 0;
};

// The mediation package; every call of the game goes to the audience network
// with its default placement, so neither is a parameter.
class AdMediation {
  public:
    enum class BannerSize { Smart };
    enum class BannerSlot { Top, Bottom };

    virtual ~AdMediation() = default;
    virtual void loadInterstitial(engine::World& world) = 0;
    virtual void showInterstitial(engine::World& world) = 0;
    virtual void showBanner(engine::World& world, BannerSlot slot, BannerSize size) = 0;
    virtual void hideBanner(engine::World& world) = 0;
};

const char* bannerPositionName(BannerPosition p);

}  // namespace lantern
