// The drag of the tap repair's three parts ("bar", "latto", "tap"): a press
// on the part's collider shows the drop hint at the tap's spot, the part
// follows the finger, and the moment it enters the spot it is mounted (the
// controller on the main camera shows it in place and slides the next part
// in); let go anywhere else, it springs back and the hint hides.
#pragma once

#include "activities/common/activity_drag.h"
#include "activities/common/activity_room.h"
#include "platform/render/sprite_renderer.h"

namespace lantern {

class BathroomActivitiesDrag : public ActivityDrag {
  public:
    // The spot where the tap belongs, in world units.
    static constexpr ActivityRect kTarget{-2.973f, -2.319f, 0.559f, 1.23f};

    void checkSetup(engine::SetupCheck& check) const override;

  protected:
    void pressed() override;
    void dragged(const engine::Vec3& t) override;
    void released() override;

  private:
    void setHint(engine::Color color);

    activity::Named<engine::SpriteRenderer> indicator_{"indicator"};
};

}  // namespace lantern
