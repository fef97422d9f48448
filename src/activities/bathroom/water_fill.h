// The tub fills while its tap runs: in every frame in which the tap's water
// ("Tap particles") plays, the water ("Water") starts growing toward its full
// height (vertical scale 1.63) over three seconds from where it stands, so a
// tap that runs for a single frame still fills the tub. It never drains.
// Something else starts and stops the tap (a particle switch); this only
// watches it.
#pragma once

#include "activities/common/activity_room.h"
#include "platform/anim/particle_system.h"
#include "platform/scene/component.h"

namespace lantern {

class WaterFill : public engine::Component {
  public:
    static constexpr float kFullScaleY = 1.63f;
    static constexpr float kFillSeconds = 3;

    void checkSetup(engine::SetupCheck& check) const override;
    void update() override;

  private:
    activity::Named<engine::ParticleSystem> tapWater_{"Tap particles"};
    activity::Named<engine::Transform> water_{"Water"};
};

}  // namespace lantern
