/*
 * Asks the ads manager to hide the banner at start.
 */
#include "activities/kitchen/kitchen.h"

#include "services/kavo_ads_manager.h"

namespace lantern {

void Kitchen::start() {
    KavoAdsManager::HideEngineBannerAd(world());
}

}  // namespace lantern
