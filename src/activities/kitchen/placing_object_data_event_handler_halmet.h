// The helmet's hook: on its first frame, a prop hanging on the point whose
// own first child is tagged "Halmet" is lowered half a unit, so the helmet
// hangs from the hook instead of sitting on it. Nothing happens afterwards.
#pragma once

#include "platform/scene/component.h"

namespace lantern {

class PlacingObjectDataEventHandlerHalmet : public engine::Component {
  public:
    static constexpr float kDrop = 0.5f;

    // Set when created and again before the first frame, whatever the scene
    // file says; cleared by the first frame.
    bool check = true;

    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace lantern
