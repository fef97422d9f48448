// The drawing board: the child slides its notepads around inside the board's
// frame. A press takes the first notepad (in list order, not drawing order)
// whose picture is under the finger; while it is held the camera panner is
// locked, and the notepad follows the finger, kept inside the board sideways
// and between 0.6 above the bottom edge and the top edge.
#pragma once

#include <vector>

#include "core/pan_lock.h"
#include "platform/base/math.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class BlackBoardObject : public engine::Component {
  public:
    // How far above the board's bottom edge a notepad's pivot stays.
    static constexpr float kBottomMargin = 0.6f;

    // Take the board's direct children as the notepads (before the first frame).
    bool getAutoChilds = false;
    std::vector<engine::Ref<engine::GameObject>> arrayOfNotepads;
    engine::Ref<engine::GameObject> selectedItem;

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;
    void onDestroy() override;

    float halfWidth() const { return width; }
    float halfHeight() const { return height; }

  private:
    void press();
    void move();
    void release();

    engine::Ref<engine::SpriteRenderer> movementArea;
    float height = 0;
    float width = 0;
    engine::Vec3 location;
    engine::Vec3 offset;
    engine::Vec3 curScreenPoint;
    engine::Vec3 curPosition;
    PanLockHold panLock_;
};

}  // namespace lantern
