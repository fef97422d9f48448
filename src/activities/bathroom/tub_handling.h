// The bathtub's depth: whatever sits on the tub's point (its first child) is
// drawn inside the tub, so the tub's front goes above it while the point is
// taken and back below the water's surface line when it is free.
#pragma once

#include "activities/common/activity_room.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"

namespace lantern {

class TubHandling : public engine::Component {
  public:
    static constexpr int kFrontOverBather = 9;
    static constexpr int kFrontEmpty = 5;
    static constexpr int kWaterOrder = 4;

    void checkSetup(engine::SetupCheck& check) const override;
    void update() override;

  private:
    activity::Named<engine::SpriteRenderer> front_{"Tub Front"};
    activity::Named<engine::SpriteRenderer> water_{"Water"};
};

}  // namespace lantern
