// The rocket station: once the house-ad offer is over, the start button
// launches the rocket (sound, an 11-second countdown, a 3-second climb) and
// the rocket then stands on its pad again, ready for the next launch.
#pragma once

#include <memory>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"
#include "services/house_ad_listener.h"

namespace lantern {

class RocketStation : public engine::Component, public HouseAdListener {
  public:
    static constexpr double kCountdownSeconds = 11;
    static constexpr float kFlightSeconds = 3;
    static constexpr float kFlightHeight = 5;
    static constexpr int kLevelSelectionScene = 2;

    engine::Ref<engine::GameObject> rocket;
    // A sprite renderer and a box collider, disabled until the offer is over.
    engine::Ref<engine::GameObject> btnStart;
    std::shared_ptr<const engine::Sprite> btnPressed;

    engine::Vec3 rocketOriginalPosition;
    std::shared_ptr<const engine::Sprite> temp;

    void afterAd() override;
    void backToLevelSelection();

    void start() override;
    void update() override;

  private:
    engine::Routine moveRocket();
    void landed();
};

}  // namespace lantern
