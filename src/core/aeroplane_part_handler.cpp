/*
 * Stops a particle system when the Interactable on the same object raises OnTouchDown, listening
 * only while this component is enabled.
 */
#include "core/aeroplane_part_handler.h"

#include "core/interactable.h"
#include "platform/scene/setup_check.h"

namespace lantern {

void AeroplanePartHandler::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<Interactable>())
        check.problem("needs an Interactable on its own object: the prop whose pick-up it follows");
}

void AeroplanePartHandler::onEnable() {
    // The lambda captures this, so onDisable() has to remove it; passing this as owner is what
    // lets unsubscribeOwner() find it.
    if (auto* prop = gameObject().getComponent<Interactable>())
        prop->OnTouchDown.subscribe([this] { StartEffect(); }, this);
}

void AeroplanePartHandler::onDisable() {
    if (auto* prop = gameObject().getComponent<Interactable>())
        prop->OnTouchDown.unsubscribeOwner(this);
}

void AeroplanePartHandler::StartEffect() {
    if (engine::ParticleSystem* ps = grainPS.get())
        ps->stop();
}

}  // namespace lantern
