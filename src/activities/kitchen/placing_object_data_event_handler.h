// The stove: on the point of the hob where a dish put on the stove becomes a
// child. Every frame in which something lies there, a check is set for ten
// seconds later: a raw chicken lying first on the point then turns cooked
// ("Chicken" takes the look of "Chicken Cooked-1", "Chicken Uncooked" that of
// "Chicken Cooked"). Anything else, or an empty stove, is left alone.
#pragma once

#include "activities/common/activity_room.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace lantern {

class PlacingObjectDataEventHandler : public engine::Component {
  public:
    static constexpr double kCookSeconds = 10;

    void checkSetup(engine::SetupCheck& check) const override;
    void update() override;

  private:
    engine::Routine cookLater();
    void cook();

    activity::Named<engine::SpriteRenderer> cookedDrumstick_{"Chicken Cooked-1"};
    activity::Named<engine::SpriteRenderer> cookedChicken_{"Chicken Cooked"};
};

}  // namespace lantern
