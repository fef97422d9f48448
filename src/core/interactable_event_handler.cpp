/*
 * Tilts a prop, runs its particles and loops a sound while it is held, then ends all three on
 * release. Enabling subscribes both effects to the Interactable on the same object, and disabling
 * removes them again, so a disabled handler ignores pick-ups. The angle recorded in start is the
 * one a release turns back to.
 */
#include "core/interactable_event_handler.h"

#include "core/interactable.h"
#include "core/sound_manager.h"
#include "platform/anim/tween_manager.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
constexpr float kTiltSeconds = 0.5f;
constexpr float kBackSeconds = 0.2f;
}  // namespace

void InteractableEventHandler::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<Interactable>())
        check.problem("needs an Interactable on its own object: the prop whose pick-up it follows");
}

void InteractableEventHandler::onEnable() {
    if (auto* prop = gameObject().getComponent<Interactable>()) {
        // The handlers capture this component, and passing it as owner lets onDisable remove them
        // without keeping tokens.
        prop->OnTouchDown.subscribe([this] { StartEffect(); }, this);
        prop->OnTouchEnded.subscribe([this] { EndEffect(); }, this);
    }
}

void InteractableEventHandler::onDisable() {
    if (auto* prop = gameObject().getComponent<Interactable>()) {
        prop->OnTouchDown.unsubscribeOwner(this);
        prop->OnTouchEnded.unsubscribeOwner(this);
    }
}

void InteractableEventHandler::start() {
    initialAngle = transform().eulerAngles().z;
}

void InteractableEventHandler::tiltTo(float angle, float seconds) {
    // A release may come during the half-second tilt; ending that tween first keeps two tweens
    // from turning the prop at once.
    tilt_.kill();
    tilt_ = world().tweens().rotate(transform(), {0, 0, angle}, seconds);
}

void InteractableEventHandler::StartEffect() {
    tiltTo(rotationAngle, kTiltSeconds);
    if (engine::ParticleSystem* ps = grainPS.get())
        ps->play();
    if (soundToPlay)
        if (SoundManager* sounds = SoundManager::instance.get())
            sounds->PlayLoop(soundToPlay);
}

void InteractableEventHandler::EndEffect() {
    tiltTo(initialAngle, kBackSeconds);
    if (engine::ParticleSystem* ps = grainPS.get())
        ps->stop();
    // Whatever loop the sound manager plays by now stops with it.
    if (soundToPlay)
        if (SoundManager* sounds = SoundManager::instance.get())
            sounds->StopLoop();
}

}  // namespace lantern
