/*
 * Runs a launch as a cycle around the start button's collider, which doubles as the state: enabled
 * means ready, disabled means waiting for the offer or in flight. start() records the rocket's
 * place and shows the offer, afterAd() enables the button, and a tap in update() disables it and
 * starts moveRocket(). After the countdown and the climb, landed() restores rocket, sprite and
 * collider, so the next tap can begin again.
 */
#include "activities/rocket/rocket_station.h"

#include "platform/anim/tween_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"
#include "services/show_image.h"

namespace lantern {
namespace {

engine::BoxCollider2D* colliderOf(const engine::Ref<engine::GameObject>& button) {
    engine::GameObject* o = button.get();
    return o ? o->getComponent<engine::BoxCollider2D>() : nullptr;
}

engine::SpriteRenderer* rendererOf(const engine::Ref<engine::GameObject>& button) {
    engine::GameObject* o = button.get();
    return o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

void RocketStation::start() {
    if (engine::Camera* camera = world().render().mainCamera())
        camera->setAspect(1.5f);
    KavoAdsManager::HideEngineBannerAd(world());
    // Recorded before any launch can move the rocket, since landed() returns it to this point.
    if (engine::GameObject* r = rocket.get())
        rocketOriginalPosition = r->transform().position();
    else
        world().log("RocketStation: no rocket configured");
    if (ShowImage* offer = world().findObjectOfType<ShowImage>())
        offer->showimage();
    else
        world().log("RocketStation: the scene has no ShowImage; the start button stays off");
}

void RocketStation::afterAd() {
    if (engine::BoxCollider2D* c = colliderOf(btnStart))
        c->setEnabled(true);
    else
        world().log("RocketStation: btnStart has no BoxCollider2D");
}

void RocketStation::backToLevelSelection() {
    world().scenes().loadScene(kLevelSelectionScene);
}

void RocketStation::update() {
    engine::Input& input = world().input();
    if (!input.pointerDown())
        return;
    engine::BoxCollider2D* collider = colliderOf(btnStart);
    const engine::Vec3 p = world().render().screenToWorld(input.pointerPosition());
    // A disabled collider contains nothing: before the offer is over and
    // while a launch runs, taps fall through.
    if (!collider || !collider->boundsContain(p))
        return;
    // Disabled at once, so no second launch can start during the 14 seconds of countdown and
    // climb. It also protects temp: another tap would save the pressed sprite as the normal one.
    collider->setEnabled(false);
    if (engine::SpriteRenderer* look = rendererOf(btnStart)) {
        temp = look->sprite;
        look->setSprite(btnPressed);
    }
    engine::GameObject* sound = world().find("RocketSound");
    engine::AudioSource* source = sound ? sound->getComponent<engine::AudioSource>() : nullptr;
    // A missing sound is only logged; the launch goes on in silence.
    if (source)
        source->play();
    else
        world().log("RocketStation: no audio source \"RocketSound\"");
    startRoutine(moveRocket());
}

engine::Routine RocketStation::moveRocket() {
    co_await engine::wait(kCountdownSeconds);
    // Fetched after the wait because the rocket may be gone by then. landed() still runs in that
    // case, otherwise the button would stay disabled.
    engine::GameObject* r = rocket.get();
    if (!r) {
        landed();
        co_return;
    }
    // The climb may finish after this component is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<RocketStation> self(this);
    world().tweens().moveY(r->transform(), kFlightHeight, kFlightSeconds).setOnComplete([self] {
        if (RocketStation* me = self.get(); me && !me->destroyed())
            me->landed();
    });
}

// Ends both paths of moveRocket(), with or without a rocket, so each object is looked up again and
// skipped if missing. The rocket jumps back to its place without a tween.
void RocketStation::landed() {
    if (engine::GameObject* r = rocket.get())
        r->transform().setPosition(rocketOriginalPosition);
    if (engine::SpriteRenderer* look = rendererOf(btnStart))
        look->setSprite(temp);
    if (engine::BoxCollider2D* c = colliderOf(btnStart))
        c->setEnabled(true);
}

}  // namespace lantern
