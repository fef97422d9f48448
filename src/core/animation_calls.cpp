#include "core/animation_calls.h"

namespace lantern {

bool hasAnimator(const engine::GameObject&) {
    return false;
}

bool playAnimatorState(engine::GameObject&, const std::string&) {
    return false;
}

bool playFirstAnimatorClip(engine::GameObject&) {
    return false;
}

}  // namespace lantern
