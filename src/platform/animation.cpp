/*
 * An empty animation step: it ignores the delta and changes nothing.
 */
#include "platform/animation.h"

namespace engine {

void AnimationSystem::step(float) {}

}  // namespace engine
