// Sideways panning of wide rooms: the view follows a finger dragged anywhere
// on the scene, like a sheet of paper, and stops at the background's edges.
// Sits on the main camera. It polls the pointer itself rather than listening
// to the touch events, and holds still while the pan lock is on.
#pragma once

#include "core/pan_lock.h"
#include "platform/base/math.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class CameraController : public engine::Component {
  public:
    static inline engine::Ref<CameraController> instance;
    // The pan lock, shared with the touch users of the interaction core.
    static inline bool& stop = PanLock::stop;
    static void resetClassWideState();

    // A pan is in progress.
    bool onTouchMove = false;

    float minimumX() const { return minimum_CameraX; }
    float maximumX() const { return maximum_CameraX; }

    void awake() override;
    void start() override;
    void update() override;
    // Switched off (an activity's panel opens), a pan in progress ends: the
    // release that would end it is not seen, and switched on again the view
    // would jump back to where that touch began.
    void onDisable() override { onTouchMove = false; }

  private:
    void beginPan();
    void followPointer();

    engine::Ref<engine::Camera> myCamera;
    float minimum_CameraX = 0;
    float maximum_CameraX = 0;
    engine::Vec3 TouchStartingPosition;
    engine::Vec3 currentTouchPosition;
    engine::Vec3 CameraStartingPostion;
    engine::Ref<engine::Transform> bgTransform;
};

}  // namespace lantern
