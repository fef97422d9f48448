/*
 * Sets the store scene's camera aspect and hides the banner at start, and saves before it leaves
 * for the level selection scene.
 */
#include "activities/gifts/grocery_store.h"

#include "persistence/state_saver_and_loader.h"
#include "platform/io/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"

namespace lantern {

void GroceryStore::start() {
    if (engine::Camera* camera = world().render().mainCamera())
        camera->setAspect(1.5f);
    KavoAdsManager::HideEngineBannerAd(world());
}

void GroceryStore::backToLevelSelection() {
    // Without a saver the room is left unsaved, but the way back still works.
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
        saver->SaveTheState();
    world().scenes().loadScene(kLevelSelectionScene);
}

}  // namespace lantern
