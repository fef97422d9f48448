/*
 * Defines step with an empty body; the time passed in is ignored.
 */
#include "platform/tween_manager.h"

namespace engine {

void TweenManager::step(float) {}

}  // namespace engine
