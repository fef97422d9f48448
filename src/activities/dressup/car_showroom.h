// The car showroom: car buttons choose which car is shown, colour buttons
// paint it. Each car keeps its own last paint for the rest of the visit.
// Entering the showroom plays a video advertisement.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

// Named as the showroom's scene files and buttons know it.
class carShowroom : public engine::Component {  // NOLINT(readability-identifier-naming)
  public:
    static constexpr int kLevelSelectionScene = 2;
    static constexpr const char* kSelectSound = "item-select";
    static constexpr const char* kPaintSound = "click";

    // One entry per car, each with a SpriteRenderer (its body, painted).
    std::vector<engine::Ref<engine::GameObject>> car;
    int carTurnedOn = 0;

    // Bound to the car buttons.
    void changeCar(int carCount);
    // Bound to the colour buttons: `myColor` is the path of an object whose
    // UI image shows the paint (buttons pass their own object).
    void changeColor(const std::string& myColor);
    void backToLevelSelection();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    void play(const char* soundObject);
};

}  // namespace lantern
