// A trail that ends once the prop is picked up: a paper plane that streams a
// trail as it hangs in the air until the child takes it. Follows the pick-up
// event of the prop on its own object.
#pragma once

#include "platform/anim/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class AeroplanePartHandler : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> grainPS;  // stopped at the pick-up

    void StartEffect();

    void checkSetup(engine::SetupCheck& check) const override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lantern
