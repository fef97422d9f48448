// The transition curtain of a free-play room: it opens as the room starts and
// closes when a door leads out. The two animations are states of the
// animator on the curtain's own object, named after the configured clips.
#pragma once

#include <memory>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class SplashController : public engine::Component {
  public:
    std::shared_ptr<const engine::AnimationClip> openingAnimation;
    std::shared_ptr<const engine::AnimationClip> closingAnimation;

    engine::Ref<engine::Animator> myAnimator;

    static inline engine::Ref<SplashController> instance;
    static void resetClassWideState() { instance = {}; }

    void OpenSplash();
    void CloseSplash();

    void checkSetup(engine::SetupCheck& check) const override;
    void awake() override;
    void start() override;

  private:
    void play(const std::shared_ptr<const engine::AnimationClip>& clip, const char* field);
};

}  // namespace lantern
