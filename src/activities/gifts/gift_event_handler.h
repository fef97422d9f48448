// The gift-wrapping spot: a placement area whose first child is its point.
// While the spot is armed, an item on the point is wrapped: the spot closes,
// and a wrapped box in the next colour of the rotation (pink, blue, green,
// pink, ...) appears at the pink box's place and slides 5 units to the right
// over 3 seconds. The item stays on the point; a tap on a colour choice arms
// the spot again, and an item still there is then wrapped once more.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class GiftEventHandler : public engine::Component {
  public:
    static constexpr float kSlideDistance = 5;
    static constexpr float kSlideSeconds = 3;

    // The wrapped box in the three colours; new boxes are copies.
    engine::Ref<engine::GameObject> pink;
    engine::Ref<engine::GameObject> blue;
    engine::Ref<engine::GameObject> green;

    // Shared by every spot: boxes made so far in the rotation, and whether
    // the spot is armed.
    static inline int count = 0;
    static inline bool check = true;
    static void resetClassWideState();

    // Wraps once if armed.
    void packBox();
    // Makes the next box of the rotation and sends it off.
    void withDrawBox();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    bool itemOnPoint() const;
};

}  // namespace lantern
