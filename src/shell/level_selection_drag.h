// The town strip the child drags sideways on the map: it follows the finger
// in x only, kept between -28.79 and 0, with y and z at 0. Pressed, dragged
// and released through the engine's reports on its own collider.
#pragma once

#include "core/event.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace lantern {

// Named as the map's scene content names it.
class levelSelectionDrag : public engine::Component {  // NOLINT(readability-identifier-naming)
  public:
    static constexpr float kLeftmostX = -28.79f;
    static constexpr float kRightmostX = 0;

    engine::Vec3 screenPoint;  // only its z is used, and it stays 0
    engine::Vec3 offset;       // from the finger's world point to the strip at the press

    Event<> ActionDownEvent;
    Event<> ActionMoveEvent;
    Event<> ActionUpEvent;

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

  private:
    engine::Vec3 fingerWorldPoint();
};

}  // namespace lantern
