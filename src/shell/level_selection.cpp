/*
 * Runs the town map: taps and the back key are polled in update and turned into scene loads. On
 * the first visit in the process, start also sends the camera on a two-part pan with the colliders
 * off, and the end of the second part turns the buttons back on. `firstPlay` is static, so it
 * survives the map being left and loaded again.
 */
#include "shell/level_selection.h"

#include "platform/anim/tween_manager.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"
#include "shell/scene_checks.h"
#include "shell/scene_table.h"

namespace lantern {

// The entries point at this object's own fields, so the list must not outlive it; reordering them
// changes which button wins where two overlap.
std::array<LevelSelection::Place, 6> LevelSelection::places() const {
    return {{{&btnHouse, scene::kHouse},
             {&btnRobotFactory, scene::kRobotFactory},
             {&btnDressup, scene::kDressUp},
             {&btnCarsShowRoom, scene::kCarShowroom},
             {&btnGroceryStore, scene::kGroceryStore},
             {&btnRocketStation, scene::kRocketStation}}};
}

void LevelSelection::checkSetup(engine::SetupCheck& check) const {
    requireBoxButton(check, btnHouse, "btnHouse");
    requireBoxButton(check, btnDressup, "btnDressup");
    requireBoxButton(check, btnRobotFactory, "btnRobotFactory");
    requireBoxButton(check, btnCarsShowRoom, "btnCarsShowRoom");
    requireBoxButton(check, btnGroceryStore, "btnGroceryStore");
    requireBoxButton(check, btnRocketStation, "btnRocketStation");
    requireBoxButton(check, bg, "bg");
    requireInScene<engine::Camera>(check, world(), "Camera", "the intro pan moves it");
}

void LevelSelection::start() {
    useGameAspect(world());
    KavoAdsManager::ShowEngineBannerAd(world());
    moveCamera();
}

void LevelSelection::moveCamera() {
    if (!firstPlay)
        return;
    // Cleared before the camera is looked up, so a map without one also uses up the first visit.
    firstPlay = false;
    offColiders();
    engine::Camera* camera = world().render().mainCamera();
    if (!camera) {
        world().log("LevelSelection: no camera to pan; the buttons come on at once");
        onColiders();
        return;
    }
    engine::Ref<LevelSelection> self(this);
    // The pan takes 3 + 3 = 6 seconds and the back key still works during it, so the callbacks
    // hold handles and give up if the map or the camera has gone.
    engine::Ref<engine::Transform> view(camera->transform());
    world().tweens().move(camera->transform(), kPanOut, kPanSeconds).setOnComplete([self, view] {
        LevelSelection* me = self.get();
        engine::Transform* t = view.get();
        if (!me || !t)
            return;
        me->world().tweens().move(*t, kPanBack, kPanSeconds).setOnComplete([self] {
            if (LevelSelection* again = self.get())
                again->onColiders();
        });
    });
}

void LevelSelection::offColiders() {
    for (const Place& place : places())
        setColliderEnabled(*place.button, false);
    setColliderEnabled(bg, false);
}

void LevelSelection::onColiders() {
    for (const Place& place : places())
        setColliderEnabled(*place.button, true);
}

void LevelSelection::update() {
    engine::Input& input = world().input();
    // A tap on a UI widget (an ad's card and its close button over the map)
    // is the widget's, never also the building's beneath it.
    if (input.pointerDown() && !input.isPointerOverUi()) {
        const engine::Vec3 p = pointerWorldPoint(world());
        for (const Place& place : places()) {
            if (tappedInside(*place.button, p)) {
                // Turned off before the load so a later tap finds no button, and the break stops
                // one tap from asking for two scenes.
                offColiders();
                world().scenes().loadScene(place.scene);
                break;
            }
        }
    }
    if (input.backPressed())
        world().scenes().loadScene(scene::kMainMenu);
}

}  // namespace lantern
