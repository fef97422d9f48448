// A cup's juice: the sprite renderer on the cup's first child's first child,
// shown opaque white when the cup is full and with alpha 0 when it is empty.
// Cups are named "Cup 1", "Cup 2" and "Cup 3".
#pragma once

#include <string_view>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/transform.h"

namespace lantern {

bool isCupName(std::string_view name);

// The renderer of the juice inside `cup`, or nullptr when the cup lacks the
// two nested children that carry it.
engine::SpriteRenderer* juiceOf(const engine::Transform& cup);

void fillCup(engine::SpriteRenderer& juice);
void emptyCup(engine::SpriteRenderer& juice);

}  // namespace lantern
