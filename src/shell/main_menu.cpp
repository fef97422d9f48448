#include "shell/main_menu.h"

#include "platform/app/app_services.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"
#include "shell/scene_checks.h"
#include "shell/scene_table.h"

namespace lantern {

void MainMenu::checkSetup(engine::SetupCheck& check) const {
    requireBoxButton(check, btnPlay, "btnPlay");
    requireBoxButton(check, btnPrivacyPolicy, "btnPrivacyPolicy");
    requireBoxButton(check, btnYes, "btnYes");
    requireBoxButton(check, btnNo, "btnNo");
    if (!pp)
        check.field("pp", "is empty");
    if (!rateUsPopup)
        check.field("rateUsPopup", "is empty");
    bool sound = false;
    world().forEachObject([&](engine::GameObject& o) {
        sound = sound || (o.name() == kButtonSoundObject && o.getComponent<engine::AudioSource>());
    });
    if (!sound)
        check.problem(std::string("needs an object named \"") + kButtonSoundObject +
                      "\" with an AudioSource (the button sound)");
}

void MainMenu::start() {
    useGameAspect(world());
    KavoAdsManager::ShowEngineBannerAd(world());
}

void MainMenu::update() {
    engine::Input& input = world().input();
    // A tap on a UI widget (the privacy panel's OK, an ad) is the widget's.
    if (input.pointerDown() && !input.isPointerOverUi())
        onTap();
    if (input.backPressed()) {
        setShown(rateUsPopup, true);
        setShown(btnPlay, false);
        setShown(btnPrivacyPolicy, false);
    }
}

// The first button hit acts; disabled colliders and hidden buttons are never hit.
void MainMenu::onTap() {
    const engine::Vec3 p = pointerWorldPoint(world());
    if (tappedInside(btnPlay, p)) {
        setColliderEnabled(btnPlay, false);
        world().scenes().loadScene(scene::kLoadingSplash);
    } else if (tappedInside(btnPrivacyPolicy, p)) {
        setColliderEnabled(btnPlay, false);
        setColliderEnabled(btnPrivacyPolicy, false);
        playButtonSound();
        setShown(pp, true);
    } else if (tappedInside(btnYes, p)) {
        // The host ends the run after this frame; a room's save is written
        // synchronously in the frame that leaves it, so none is in flight.
        world().app().requestQuit();
    } else if (tappedInside(btnNo, p)) {
        setShown(rateUsPopup, false);
        playButtonSound();
        setShown(btnPlay, true);
        setShown(btnPrivacyPolicy, true);
    }
}

void MainMenu::okButton() {
    setShown(pp, false);
    playButtonSound();
    setColliderEnabled(btnPlay, true);
    setColliderEnabled(btnPrivacyPolicy, true);
}

void MainMenu::playButtonSound() {
    engine::GameObject* o = world().find(kButtonSoundObject);
    engine::AudioSource* source = o ? o->getComponent<engine::AudioSource>() : nullptr;
    if (source)
        source->play();
    else
        world().log(std::string("MainMenu: no audio source \"") + kButtonSoundObject + "\"");
}

}  // namespace lantern
