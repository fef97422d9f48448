/*
 * Local versions of the three ad networks: each call is written to the world's event log as kind
 * "ad", and with placeholders on, the show calls can also draw a strip or a card. The engine
 * network answers from fields that can be set beforehand, so a success, a failure or no answer at
 * all can be played through. A banner strip is remembered, then hidden and shown again, while each
 * full-screen ad makes a new card.
 */
#include "services/local_ad_networks.h"

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "services/ad_placeholder.h"

namespace lantern {
namespace {

const char* yesNo(bool b) {
    return b ? "true" : "false";
}

// The stand-in object if it still exists and belongs to `world` (a strip
// made in an earlier world is not this world's, even at the same address).
engine::GameObject* liveIn(engine::World& world, const engine::Ref<engine::GameObject>& ref) {
    // Ownership is settled before get() resolves the reference. An object already marked destroyed
    // counts as absent too, so callers see nullptr and make a new strip.
    if (ref.world() != &world || !world.owns(ref.id()))
        return nullptr;
    engine::GameObject* o = ref.get();
    return o && !o->destroyed() ? o : nullptr;
}

void showCard(engine::World& world, bool placeholders, const std::string& caption) {
    // The card is not remembered, since its own close button removes it. A second call adds
    // another card even while the first is still open.
    if (placeholders)
        createAdCardPlaceholder(world, caption);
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

void recordAdCall(engine::World& world, const std::string& text) {
    // Unscaled time is also what the analytics recorder uses, so entries of both kinds in one log
    // can be compared.
    world.events().add(world.time().unscaledTime(), "ad", text);
}

// --- engine network -------------------------------------------------------------

bool LocalEngineAdNetwork::isSupported(engine::World& world) {
    recordAdCall(world, std::string("engine.isSupported -> ") + yesNo(supported));
    return supported;
}

void LocalEngineAdNetwork::initialize(engine::World& world, const std::string& gameId) {
    recordAdCall(world, "engine.initialize " + gameId);
}

bool LocalEngineAdNetwork::isReady(engine::World& world, const std::string& placementId) {
    // Questions are recorded as well as commands, with their answer, for example "engine.isReady
    // banner -> false".
    const bool ready = readyPlacements.count(placementId) > 0;
    recordAdCall(world, "engine.isReady " + placementId + " -> " + yesNo(ready));
    return ready;
}

void LocalEngineAdNetwork::show(engine::World& world, const std::string& placementId) {
    recordAdCall(world, "engine.show " + placementId);
    showCard(world, placeholders, "Video ad (" + placementId + ")");
}

void LocalEngineAdNetwork::loadBanner(engine::World& world, const std::string& placementId,
                                      BannerLoadOptions options) {
    recordAdCall(world, "engine.loadBanner " + placementId);
    switch (bannerLoad) {
        case BannerLoad::Succeed:
            // State changes before the callback runs, so a callback that asks about the banner
            // sees the new answer. It all happens inside this call, which is why a caller can
            // check availability as soon as loadBanner() returns. A later failed load does not set
            // this back to false.
            loaded_ = true;
            // When this is off, the banner is loaded but its placement is not made ready, which
            // keeps KavoAdsManager::ShowBannerWhenReady() polling.
            if (loadMakesReady)
                readyPlacements.insert(placementId);
            if (options.loadCallback)
                options.loadCallback();
            break;
        case BannerLoad::Fail:
            // Runs before loadBanner() returns, so the caller must be prepared for the error while
            // still inside its own request.
            if (options.errorCallback)
                options.errorCallback(failMessage);
            break;
        // Neither callback is called, as with a network that does not answer.
        case BannerLoad::Never:
            break;
    }
}

bool LocalEngineAdNetwork::bannerIsLoaded(engine::World& world) {
    recordAdCall(world, std::string("engine.bannerIsLoaded -> ") + yesNo(loaded_));
    return loaded_;
}

void LocalEngineAdNetwork::showBanner(engine::World& world) {
    recordAdCall(world, "engine.showBanner");
    showStrip(world);
}

void LocalEngineAdNetwork::showBanner(engine::World& world, const std::string& placementId) {
    recordAdCall(world, "engine.showBanner " + placementId);
    showStrip(world);
}

void LocalEngineAdNetwork::hideBanner(engine::World& world) {
    recordAdCall(world, "engine.hideBanner");
    // The strip is switched off, not destroyed, so showStrip() can bring the same object back.
    if (engine::GameObject* o = liveIn(world, banner_))
        o->setActive(false);
}

void LocalEngineAdNetwork::setBannerPosition(engine::World& world, BannerPosition position) {
    // Recorded only; a strip already drawn does not move.
    recordAdCall(world, std::string("engine.setBannerPosition ") + bannerPositionName(position));
}

engine::GameObject* LocalEngineAdNetwork::bannerObject(engine::World& world) const {
    // nullptr covers a strip that was never made, one that is gone or belongs to another world,
    // and one that is hidden.
    engine::GameObject* o = liveIn(world, banner_);
    return o && o->activeSelf() ? o : nullptr;
}

void LocalEngineAdNetwork::showStrip(engine::World& world) {
    // A network shows nothing until a banner has loaded.
    if (!placeholders || !loaded_)
        return;
    // Reusing the strip keeps repeated show calls from piling up objects. If the remembered one
    // belongs to another world, a new one is made and takes over the reference.
    if (engine::GameObject* o = liveIn(world, banner_)) {
        o->setActive(true);
        return;
    }
    banner_ = createBannerPlaceholder(world, "Banner ad");
}

// --- video network ----------------------------------------------------------------

void LocalVideoAdNetwork::initialize(engine::World& world, const std::string& appId) {
    recordAdCall(world, "video.initialize " + appId);
}

void LocalVideoAdNetwork::playAd(engine::World& world, const std::string& placementId) {
    recordAdCall(world, "video.playAd " + placementId);
    showCard(world, placeholders, "Video network ad (" + placementId + ")");
}

// --- mediation ----------------------------------------------------------------------

void LocalAdMediation::loadInterstitial(engine::World& world) {
    recordAdCall(world, "mediation.loadInterstitial audience");
}

void LocalAdMediation::showInterstitial(engine::World& world) {
    // No load state is kept, so the card appears whether or not loadInterstitial() was called
    // before.
    recordAdCall(world, "mediation.showInterstitial audience");
    showCard(world, placeholders, "Interstitial ad");
}

void LocalAdMediation::showBanner(engine::World& world, BannerSlot slot, BannerSize) {
    recordAdCall(world, std::string("mediation.showBanner audience ") +
                            (slot == BannerSlot::Top ? "top" : "bottom") + " smart");
    // Unlike the engine network's strip, this one does not wait for a load. The slot changes only
    // the recorded text, not where the strip is drawn.
    if (!placeholders)
        return;
    // This reference is separate from the engine network's, so both strips can exist at once.
    if (engine::GameObject* o = liveIn(world, banner_)) {
        o->setActive(true);
    } else {
        banner_ = createBannerPlaceholder(world, "Mediated banner ad");
    }
}

void LocalAdMediation::hideBanner(engine::World& world) {
    recordAdCall(world, "mediation.hideBanner audience");
    // Before the first show, or without placeholders, there is no strip to find and the call is
    // only recorded.
    if (engine::GameObject* o = liveIn(world, banner_))
        o->setActive(false);
}

}  // namespace lantern
