/*
 * Defines applyPending with an empty body, so a call changes nothing.
 */
#include "platform/scene_manager.h"

namespace engine {

void SceneManager::applyPending() {}

}  // namespace engine
