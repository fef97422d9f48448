/*
 * Connects the service components to the engine's type registry under fixed string names, so that
 * scene files and copies can reach their fields and methods by text. The registration also exposes
 * a few process-wide values as named readers, which look the value up when they are called, not
 * when they are registered. A separate reset puts the services' class-wide state back, which
 * matters when one process builds several worlds one after another.
 */
#include "services/service_types.h"

#include <string>

#include "platform/scene/type_registry.h"
#include "services/ad_services.h"
#include "services/analytics.h"
#include "services/game_manager.h"
#include "services/kavo_ads_manager.h"
#include "services/load_image.h"
#include "services/show_image.h"

namespace lantern {

void registerServiceTypes(engine::TypeRegistry& r) {
    r.add<KavoAdsManager>("KavoAdsManager")
        .field<&KavoAdsManager::PSEngineAdsID>("PSEngineAdsID")
        .field<&KavoAdsManager::PSVideoNetworkID>("PSVideoNetworkID")
        .field<&KavoAdsManager::PSPlacementID>("PSPlacementID")
        .field<&KavoAdsManager::GooglePackage>("GooglePackage")
        .method<&KavoAdsManager::InitializeEngineAds>("InitializeEngineAds")
        .method<&KavoAdsManager::InitializeVideoNetwork>("InitializeVideoNetwork")
        .method<&KavoAdsManager::showBanner>("showBanner")
        .method<&KavoAdsManager::hideBanner>("hideBanner")
        .method<&KavoAdsManager::LoadMoreFun>("LoadMoreFun");

    r.add<LoadImage>("LoadImage")
        .field<&LoadImage::serverBaseUrl>("serverBaseUrl")
        .field<&LoadImage::connectTimeoutSeconds>("connectTimeoutSeconds")
        .field<&LoadImage::deadlineSeconds>("deadlineSeconds");

    r.add<ShowImage>("ShowImage")
        .field<&ShowImage::imageToDisplay>("imageToDisplay")
        .field<&ShowImage::blackTexture>("blackTexture")
        .field<&ShowImage::storeWebAddress>("storeWebAddress")
        .method<&ShowImage::showimage>("showimage")
        .method<&ShowImage::crossbutton>("crossbutton")
        .method<&ShowImage::adLinkbutton>("adLinkbutton");

    // Read without making the game state, so a dump leaves it as it was.
    auto game = [] { return GameManager::exists() ? &GameManager::Instance() : nullptr; };
    // The readers hold a copy of `game`, which captures nothing, so they stay usable after this
    // function has returned and look the state up afresh on a call.
    r.classWide<&KavoAdsManager::FirstTimeFlag>("KavoAdsManager", "FirstTimeFlag")
        .classWide("GameManager", "texture",
                   [game] {
                       // A missing game state and a missing picture both read as an empty string;
                       // a picture 320 wide and 200 high reads as "320x200".
                       const GameManager* g = game();
                       return g && g->texture ? std::to_string(g->texture->width) + "x" +
                                                    std::to_string(g->texture->height)
                                              : std::string();
                   })
        .classWide("GameManager", "link", [game] { return game() ? game()->link : std::string(); })
        .classWide("GameManager", "boolyesno",
                   [game] { return game() ? game()->boolyesno : std::string(); });
}

// Statics outlive a World, so a service class that gains such state needs its reset added here, or
// one world's values leak into the next.
void resetServiceClassWideState() {
    KavoAdsManager::resetClassWideState();
    AdServices::resetClassWideState();
    GameManager::resetClassWideState();
    Analytics::resetSinks();
}

}  // namespace lantern
