/*
 * Wraps the animator lookup, so that callers can ask any object to play something and learn from
 * the result whether it had an animator.
 */
#include "core/animation_calls.h"

#include "platform/anim/animator.h"

namespace lantern {

bool hasAnimator(const engine::GameObject& object) {
    return object.getComponent<engine::Animator>() != nullptr;
}

bool playAnimatorState(engine::GameObject& object, const std::string& state) {
    auto* animator = object.getComponent<engine::Animator>();
    if (!animator)
        return false;
    animator->play(state);
    return true;
}

bool playFirstAnimatorClip(engine::GameObject& object) {
    auto* animator = object.getComponent<engine::Animator>();
    if (!animator)
        return false;
    const auto& clips = animator->animationClips();
    // A controller without clips has nothing to restart.
    if (!clips.empty() && clips.front())
        animator->play(clips.front()->name);
    // True means that an animator exists, even if its clip list was empty and nothing was played.
    return true;
}

}  // namespace lantern
