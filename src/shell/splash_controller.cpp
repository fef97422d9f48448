/*
 * Plays the curtain's opening and closing clips by name on the object's own Animator. awake
 * publishes the instance, start keeps the Animator and opens the curtain at once, and both public
 * calls go through play, which logs and returns when the Animator or the clip is missing.
 */
#include "shell/splash_controller.h"

#include <algorithm>

#include "platform/scene/world.h"

namespace lantern {

void SplashController::checkSetup(engine::SetupCheck& check) const {
    const engine::Animator* animator = getComponent<engine::Animator>();
    if (!animator)
        check.problem("needs an Animator on its object to play the curtain");
    auto need = [&](const std::shared_ptr<const engine::AnimationClip>& clip, const char* field) {
        if (!clip) {
            check.field(field, "is empty");
            return;
        }
        // The missing Animator has been reported once above, so the clip is not reported against
        // it as well.
        if (!animator)
            return;
        const auto& clips = animator->animationClips();
        // Names are compared, not pointers, because play hands the Animator only the clip's name.
        const bool listed = std::any_of(clips.begin(), clips.end(),
                                        [&](const auto& c) { return c && c->name == clip->name; });
        if (!listed)
            check.field(field, "\"" + clip->name + "\" is not a state of the Animator");
    };
    need(openingAnimation, "openingAnimation");
    need(closingAnimation, "closingAnimation");
}

void SplashController::awake() {
    instance = this;
}

void SplashController::start() {
    myAnimator = getComponent<engine::Animator>();
    OpenSplash();
}

void SplashController::OpenSplash() {
    play(openingAnimation, "openingAnimation");
}

void SplashController::CloseSplash() {
    play(closingAnimation, "closingAnimation");
}

void SplashController::play(const std::shared_ptr<const engine::AnimationClip>& clip,
                            const char* field) {
    engine::Animator* animator = myAnimator.get();
    // Covers a call that comes before start has filled myAnimator, or after that reference has
    // gone empty.
    if (!animator)
        animator = getComponent<engine::Animator>();
    if (!animator || !clip) {
        world().log(world().pathOf(gameObject()) + ": SplashController cannot play its " + field);
        return;
    }
    animator->play(clip->name);
}

}  // namespace lantern
