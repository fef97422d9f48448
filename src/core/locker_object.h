// A container prop that opens and closes when tapped: a cupboard door that
// swings about its vertical axis (angle mode), or a fridge or drawer that
// swaps a closed picture for an open one (image mode). While it is closed the
// placement areas inside it take nothing and the props resting in them cannot
// be picked up (and may be hidden); opening it releases them once the door
// has finished turning, or 0.1 s after the pictures swapped.
//
// Lockers listen to the touch dispatcher themselves unless they are driven
// from outside (buttons, animation events) through CurrentState or the open
// and close operations. The room saver locks every locker before it writes.
#pragma once

#include <memory>
#include <vector>

#include "core/pan_lock.h"
#include "core/savable.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_clip.h"
#include "platform/base/math.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace lantern {

enum class lockerState { open = 0, close = 1 };

class LockerObject : public SavableLocker {
  public:
    // --- configured ------------------------------------------------------
    // Colliders of the placement areas inside; an area keeps its points as
    // its first children, in point order.
    std::vector<engine::Ref<engine::Collider2D>> arrayOfAreaUnderConsidration;
    bool isToHideAlsoWhenClosed = false;
    bool isWorkingIndependently = true;
    bool isAngleBased = true;
    float rotationAngleY = 0;  // degrees: the turn of the open state (angle mode)
    engine::Ref<engine::GameObject> OpenStateImage;
    engine::Ref<engine::GameObject> CloseStateImage;
    // Image mode: the tap regions are the pictures' 2D colliders, else their
    // sprite renderers.
    bool isColliderBased = false;
    std::shared_ptr<const engine::AudioClip> openingSound;
    std::shared_ptr<const engine::AudioClip> closingSound;

    // A turn is in progress (angle mode); taps on any angle locker wait for it.
    static inline bool stop = false;
    static void resetClassWideState() { stop = false; }

    // Open or close the locker; neither changes CurrentState.
    void OpenTheLocker();
    void CloseTheLocker();
    // The contents become unavailable: not draggable, areas off (and hidden
    // when configured).
    void LockObjects() override;

    lockerState CurrentState() const { return currentState; }
    // Stores the state, then closes or opens the locker accordingly.
    void CurrentState(lockerState value);
    // The same for buttons and animation events: 0 open, 1 close.
    void setCurrentState(int value);

    void checkSetup(engine::SetupCheck& check) const override;
    // After the props it holds, so they record their own drag permission as
    // designed before the locker takes it away.
    int executionOrder() const override { return 10; }
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

  private:
    void UnlockObjects();
    void setContentsAvailable(bool available);
    void OnTouchBegin(engine::Vec3 screenPoint);
    void OnTouchEnded();
    void turnTo(float angleY, bool unlockWhenDone);
    void cancelPendingUnlock();
    engine::Bounds tapRegionOf(const engine::GameObject* image) const;

    lockerState currentState = lockerState::open;
    float defaultRotationY = 0;
    engine::Bounds openStateBound;
    engine::Bounds closeStateBound;

    PanLockHold panLock_;
    engine::TweenHandle turn_;
    engine::RoutineId pendingUnlock_ = 0;
    bool turning_ = false;  // this locker's turn is what holds `stop`
};

}  // namespace lantern
