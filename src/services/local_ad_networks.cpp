#include "services/local_ad_networks.h"

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "services/ad_placeholder.h"

namespace lantern {
namespace {

const char* yesNo(bool b) {
    return b ? "true" : "false";
}

// The stand-in object if it still exists in the world that made it.
engine::GameObject* liveIn(engine::World* madeIn, const engine::Ref<engine::GameObject>& ref) {
    if (!madeIn || engine::World::current() != madeIn)
        return nullptr;
    engine::GameObject* o = ref.get();
    return o && !o->destroyed() ? o : nullptr;
}

void showCard(bool placeholders, const std::string& caption) {
    if (!placeholders)
        return;
    if (engine::World* w = engine::World::current())
        createAdCardPlaceholder(*w, caption);
}

}  // namespace

const char* bannerPositionName(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopCenter:
            return "TopCenter";
        case BannerPosition::BottomCenter:
            return "BottomCenter";
    }
    return "TopCenter";
}

void recordAdCall(const std::string& text) {
    if (engine::World* w = engine::World::current())
        w->events().add(w->time().unscaledTime(), "ad", text);
}

// --- engine network -------------------------------------------------------------

bool LocalEngineAdNetwork::isSupported() {
    recordAdCall(std::string("engine.isSupported -> ") + yesNo(supported));
    return supported;
}

void LocalEngineAdNetwork::initialize(const std::string& gameId) {
    recordAdCall("engine.initialize " + gameId);
}

bool LocalEngineAdNetwork::isReady(const std::string& placementId) {
    const bool ready = readyPlacements.count(placementId) > 0;
    recordAdCall("engine.isReady " + placementId + " -> " + yesNo(ready));
    return ready;
}

void LocalEngineAdNetwork::show(const std::string& placementId) {
    recordAdCall("engine.show " + placementId);
    showCard(placeholders, "Video ad (" + placementId + ")");
}

void LocalEngineAdNetwork::loadBanner(const std::string& placementId, BannerLoadOptions options) {
    recordAdCall("engine.loadBanner " + placementId);
    switch (bannerLoad) {
        case BannerLoad::Succeed:
            loaded_ = true;
            if (loadMakesReady)
                readyPlacements.insert(placementId);
            if (options.loadCallback)
                options.loadCallback();
            break;
        case BannerLoad::Fail:
            if (options.errorCallback)
                options.errorCallback(failMessage);
            break;
        case BannerLoad::Never:
            break;
    }
}

bool LocalEngineAdNetwork::bannerIsLoaded() {
    recordAdCall(std::string("engine.bannerIsLoaded -> ") + yesNo(loaded_));
    return loaded_;
}

void LocalEngineAdNetwork::showBanner() {
    recordAdCall("engine.showBanner");
    showStrip();
}

void LocalEngineAdNetwork::showBanner(const std::string& placementId) {
    recordAdCall("engine.showBanner " + placementId);
    showStrip();
}

void LocalEngineAdNetwork::hideBanner() {
    recordAdCall("engine.hideBanner");
    if (engine::GameObject* o = liveIn(bannerWorld_, banner_))
        o->setActive(false);
}

void LocalEngineAdNetwork::setBannerPosition(BannerPosition position) {
    recordAdCall(std::string("engine.setBannerPosition ") + bannerPositionName(position));
}

engine::GameObject* LocalEngineAdNetwork::bannerObject() const {
    engine::GameObject* o = liveIn(bannerWorld_, banner_);
    return o && o->activeSelf() ? o : nullptr;
}

void LocalEngineAdNetwork::showStrip() {
    // A network shows nothing until a banner has loaded.
    if (!placeholders || !loaded_)
        return;
    if (engine::GameObject* o = liveIn(bannerWorld_, banner_)) {
        o->setActive(true);
        return;
    }
    if (engine::World* w = engine::World::current()) {
        bannerWorld_ = w;
        banner_ = createBannerPlaceholder(*w, "Banner ad");
    }
}

// --- video network ----------------------------------------------------------------

void LocalVideoAdNetwork::initialize(const std::string& appId) {
    recordAdCall("video.initialize " + appId);
}

void LocalVideoAdNetwork::playAd(const std::string& placementId) {
    recordAdCall("video.playAd " + placementId);
    showCard(placeholders, "Video network ad (" + placementId + ")");
}

// --- mediation ----------------------------------------------------------------------

void LocalAdMediation::loadInterstitial() {
    recordAdCall("mediation.loadInterstitial audience");
}

void LocalAdMediation::showInterstitial() {
    recordAdCall("mediation.showInterstitial audience");
    showCard(placeholders, "Interstitial ad");
}

void LocalAdMediation::showBanner(BannerSlot slot, BannerSize) {
    recordAdCall(std::string("mediation.showBanner audience ") +
                 (slot == BannerSlot::Top ? "top" : "bottom") + " smart");
    if (!placeholders)
        return;
    if (engine::GameObject* o = liveIn(bannerWorld_, banner_)) {
        o->setActive(true);
    } else if (engine::World* w = engine::World::current()) {
        bannerWorld_ = w;
        banner_ = createBannerPlaceholder(*w, "Mediated banner ad");
    }
}

void LocalAdMediation::hideBanner() {
    recordAdCall("mediation.hideBanner audience");
    if (engine::GameObject* o = liveIn(bannerWorld_, banner_))
        o->setActive(false);
}

}  // namespace lantern
