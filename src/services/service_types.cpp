#include "services/service_types.h"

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
}

void resetServiceClassWideState() {
    KavoAdsManager::resetClassWideState();
    AdServices::resetClassWideState();
    GameManager::resetClassWideState();
    Analytics::resetSinks();
}

}  // namespace lantern
