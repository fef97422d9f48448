// The three advertising services the game talks to, as the game needs them.
// Real network SDKs plug in behind these interfaces; on our machines the local
// providers (local_ad_networks.h) stand in for them. Only KavoAdsManager calls
// these; scenes go through its class-wide operations.
#pragma once

#include <functional>
#include <string>

namespace lantern {

enum class BannerPosition { TopCenter, BottomCenter };

// What a banner load reports back. Either callback may be empty; a provider
// may call one of them before loadBanner returns or any time later.
struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

// The engine vendor's network: banners and a video placement.
class EngineAdNetwork {
  public:
    virtual ~EngineAdNetwork() = default;
    virtual bool isSupported() = 0;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isReady(const std::string& placementId) = 0;
    virtual void show(const std::string& placementId) = 0;
    virtual void loadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
    virtual bool bannerIsLoaded() = 0;
    virtual void showBanner() = 0;
    virtual void showBanner(const std::string& placementId) = 0;
    // Hides without destroying; a later show brings the same banner back.
    virtual void hideBanner() = 0;
    virtual void setBannerPosition(BannerPosition position) = 0;
};

// The video network reached through its own SDK.
class VideoAdNetwork {
  public:
    virtual ~VideoAdNetwork() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual void playAd(const std::string& placementId) = 0;
};

// The mediation package; every call of the game goes to the audience network
// with its default placement, so neither is a parameter.
class AdMediation {
  public:
    enum class BannerSize { Smart };
    enum class BannerSlot { Top, Bottom };

    virtual ~AdMediation() = default;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void showBanner(BannerSlot slot, BannerSize size) = 0;
    virtual void hideBanner() = 0;
};

const char* bannerPositionName(BannerPosition p);

}  // namespace lantern
