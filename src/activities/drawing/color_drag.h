// The pen: it follows the finger while the finger is down and stays where it
// was left. It moves before the pad looks at the pen tip, so a stroke's newest
// point is where the finger is in the same frame.
#pragma once

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace lantern {

class ColorDrag : public engine::Component {
  public:
    int executionOrder() const override { return -1; }
    void update() override;

  private:
    engine::Vec3 curPosition;
};

}  // namespace lantern
