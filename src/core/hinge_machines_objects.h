// A jointed machine part (a digger arm, a crane, a lever) that follows the
// finger: dragging it moves the target of the inverse-kinematics chain that
// bends the part (an engine::IkChain set up in the scene), and the part may
// turn smoothly to face a focus point while it is dragged. It reacts to the
// engine's press, drag and release on its own 2D collider and holds the
// camera still meanwhile.
#pragma once

#include "core/pressed_prop.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class HingeMachinesObjects : public PressedProp<engine::Component> {
  public:
    // --- configured ------------------------------------------------------
    // The chain's target; the drag moves it.
    engine::Ref<engine::Transform> IK_CCD;
    // While dragged, the part turns about the view axis toward this point.
    engine::Ref<engine::Transform> focusPoint;

    void checkSetup(engine::SetupCheck& check) const override;
    void onPointerDrag() override;

  protected:
    void pressed() override;

  private:
    void turnTowardFocus();

    // The part's world position minus the target's at the press.
    engine::Vec3 offset;
};

}  // namespace lantern
