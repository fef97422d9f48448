// The hair dryer: pressing the pointer on its body blows air, and the air
// stops whenever the pointer comes up, wherever it is (also when the press
// began elsewhere).
#pragma once

#include "platform/anim/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class Blower : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> air;
    // Its 2D collider's bounds are the part that is pressed.
    engine::Ref<engine::GameObject> blower;

    void checkSetup(engine::SetupCheck& check) const override;
    void update() override;
};

}  // namespace lantern
