// A thread drawn through a chain of point transforms, from the anchor end to
// the prop end, on the engine's line renderer.
//
// Whoever ties the thread places its ends (the first point once, at the
// anchor; the last one every frame, at the prop). The points between them
// hang as a rope of `ropeLength` would: on a parabola sagging below the
// straight line between the ends, taut (straight) once the ends are that far
// apart. The line's vertices are the points' world positions, every frame.
#pragma once

#include <vector>

#include "platform/render/line_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class ThreadRenderer : public engine::Component {
  public:
    // The thread's points, anchor end first.
    std::vector<engine::Ref<engine::Transform>> arrayOfThreadPoints;
    // How long the rope is; the inner points hang by it.
    float ropeLength = 3;

    int pointCount() const { return length; }
    // Puts the inner points on the rope between the two ends as they are now.
    void hang();

    // After the props that drag the thread's end this frame.
    int executionOrder() const override { return 10; }
    void start() override;
    void update() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    engine::Ref<engine::LineRenderer> myThreadRenderer;
    int length = 0;
};

}  // namespace lantern
