// A dispenser (a box of fruit, a stack of plates): each press hands out the
// next prepared copy of a prop, in list order, either dropped at a fixed spot
// or put straight into the child's finger. With repetition it starts again
// with the first copy, wherever that one lies by then; without, once the list
// is used up it hands out its own children from index 1 on. It reacts to the
// engine's press and release on its own 2D collider and holds the camera still
// while pressed. The room saver keeps its place in the list.
#pragma once

#include <memory>
#include <vector>

#include "core/pressed_prop.h"
#include "core/savable.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class Interactable;

class ObjectGenerator : public PressedProp<SavableGenerator> {
  public:
    // --- configured ------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> arrayOfObjectsHolding;
    bool isObjectToHideAutoAtStart = false;
    engine::Ref<engine::Transform> instantiationPoint;
    bool isGenerateInfinite = true;
    bool isObjectPickWhenClick = false;
    std::shared_ptr<const engine::AudioClip> tappingSound;
    // currentIndexToActive (SavableGenerator): the next copy to hand out.

    // What one press hands out (nothing while the finger holds a prop).
    void HandOut();

    void checkSetup(engine::SetupCheck& check) const override;
    // After the copies, so they record their drag permission as designed.
    int executionOrder() const override { return 10; }
    void start() override;

  protected:
    void pressed() override { HandOut(); }

  private:
    // The index of the next live copy from currentIndexToActive on (wrapping
    // with repetition), or -1 when none is left to hand out.
    int nextLiveCopy() const;
    void handOutCopy(engine::GameObject& copy, Interactable& prop);
    void handOutChild();
    bool fingerBusy() const;

    bool reportedNoPoint_ = false;
};

}  // namespace lantern
