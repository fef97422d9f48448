// The drag controller of a play scene: picks the topmost draggable prop under
// a beginning touch, carries it with the finger (clamped to the room's height,
// scaled by its height) and hands it to its drop resolution shortly after the
// finger lifts. It holds the pan lock while it owns the touch.
#pragma once

#include "core/event.h"
#include "platform/base/math.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/layers.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"

namespace lantern {

class Interactable;

class ItemMover : public engine::Component {
  public:
    // Layers searched under the finger. Nothing is searched until a scene
    // sets it (["InteractableObject"], where props live); a controller left
    // without layers says so once in the log.
    engine::LayerSet interactableLayer;
    bool isScalingEffectUse = true;
    float BottomYLimit = -2;
    float minScaling = 0.4f;
    float maxScaling = 1;

    static inline engine::Ref<ItemMover> instance;
    static inline engine::Ref<engine::GameObject> selectedItem;
    static inline engine::Vec3 previousPosition;
    static void resetClassWideState();

    void OnTouchBegin(engine::Vec3 mosPos);
    void OnTouchMoved();
    void OnTouchEnded();
    void ChangeMyScaleAccordingToWorld(engine::Transform& objectToScale);

    // Set from a pickup until its release has been handed over.
    bool holdsTouch() const { return stop; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    // The release: a short pause so the finger's lift settles, then the drop.
    engine::Routine x();
    void pickUp(Interactable& prop);
    engine::Vec3 screenToWorld(engine::Vec2 screen) const;

    bool stop = false;
    engine::Ref<engine::Camera> myCamera;
    float screenMaxHeight = 0;
    engine::Vec3 offset;
};

}  // namespace lantern
