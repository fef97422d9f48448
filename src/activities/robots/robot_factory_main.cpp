/*
 * Hides the banner ad when the scene starts, and loads the level selection scene when asked to go
 * back.
 */
#include "activities/robots/robot_factory_main.h"

#include "platform/io/scene_manager.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"

namespace lantern {

void RobotFactoryMain::start() {
    KavoAdsManager::HideEngineBannerAd(world());
}

void RobotFactoryMain::backToLevelSelection() {
    world().scenes().loadScene(kLevelSelectionScene);
}

}  // namespace lantern
