// The drag of the hot dog's four pieces ("Buns (1)", "Hotdog (1)", "yellow",
// "red"). A press stops a piece's flashing for good, lifts it above
// everything (the bun's two halves at 20000 and 20001) and shows the drop
// hint on the plate; the piece follows the finger and is mounted the moment
// it reaches the plate (a bottle then draws at the pouring order); let go
// anywhere else it springs back to where it was picked up, with the sorting
// it had then.
#pragma once

#include "activities/common/activity_drag.h"
#include "activities/common/activity_room.h"
#include "platform/render/sprite_renderer.h"

namespace lantern {

class KitchenActivities;

class KitchenActivitiesDrag : public ActivityDrag {
  public:
    // The plate, in world units.
    static constexpr ActivityRect kTarget{-7.27f, -5.13f, -0.88f, -0.37f};
    static constexpr int kHeldOrder = 20000;

    void checkSetup(engine::SetupCheck& check) const override;

  protected:
    void pressed() override;
    void dragged(const engine::Vec3& t) override;
    void released() override;

  private:
    bool isBun() const { return gameObject().name() == "Buns (1)"; }
    // The bun's halves: its first and second child's sprite renderers.
    engine::SpriteRenderer* half(int index) const;
    void setHint(engine::Color color);

    activity::Named<engine::SpriteRenderer> indicator_{"Indicator"};
    activity::Named<KitchenActivities> controller_{"KitchenRoom"};
};

}  // namespace lantern
