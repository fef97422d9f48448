// The few things the interaction core asks of an object's animator: whether
// it has one, play a state by name, play the first clip its controller lists.
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace lantern {

bool hasAnimator(const engine::GameObject& object);
// Returns false when the object has no animator.
bool playAnimatorState(engine::GameObject& object, const std::string& state);
bool playFirstAnimatorClip(engine::GameObject& object);

}  // namespace lantern
