// The drawing pad: while the finger is down, a stroke starts the moment the
// pen tip enters the pad and then grows by one point a frame wherever the
// pen goes, until the finger lifts. Strokes are copies of a template line,
// children of the pad, in the chosen paint (or the template's own colour),
// each drawn over the ones before it. The paint buttons choose the colour and
// the clear button wipes the pad.
//
// Strokes land where the pen tip is wherever the pad sits: a stroke is placed
// at the tip's world position and its points are the tip's positions in the
// stroke's own space (world points when the template's line uses world
// space), so a pad that is moved, scaled or turned carries its strokes along.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/collider2d.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class DotManager : public engine::Component {
  public:
    static constexpr int kFirstSortingOrder = 10;

    // The pad the strokes are painted on, published before its first frame.
    static inline engine::Ref<DotManager> instance;
    static void resetClassWideState() { instance = {}; }

    // The stroke template: an object with a LineRenderer.
    engine::Ref<engine::GameObject> dot1;
    std::vector<engine::Ref<engine::GameObject>> createdPaints;
    // Where a stroke can start; strokes become children of its object.
    engine::Ref<engine::Collider2D> stickypad;
    // The pen tip.
    engine::Ref<engine::Transform> pointerToPoint;
    int currentSortingOrder = kFirstSortingOrder;
    int currentSelectedBottle = -1;

    // The stroke colour of paint `number` (1 to 8); any other number keeps
    // the template's own colour.
    static std::optional<engine::Color> paintColor(int number);

    // Bound to the paint buttons.
    void changeColor(int co);
    // Bound to the clear button: every stroke goes, a stroke being drawn
    // gets no more points, and none starts again before the next press.
    void clearButton();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

    // The stroke being drawn, if any.
    engine::LineRenderer* line() const { return currentLine.get(); }

  private:
    void press();
    void move();
    void release();
    void startStroke(const engine::Vec3& tip);

    engine::Ref<engine::GameObject> currentDot;
    engine::Ref<engine::LineRenderer> currentLine;
    bool dotGenerated = false;
    engine::Vec3 location;
    bool stop = false;
};

}  // namespace lantern
