// The plain on-screen stand-ins for ads, built from engine UI objects so the
// desktop build shows where an ad would appear. Both survive scene loads,
// as a network's own overlay would.
#pragma once

#include <string>

#include "platform/scene/fwd.h"

namespace lantern {

// A grey strip along the top centre of the screen with `caption` on it.
engine::GameObject& createBannerPlaceholder(engine::World& world, const std::string& caption);

// A full-screen card with `caption` and a close button ("Close Ad") that
// removes the card.
engine::GameObject& createAdCardPlaceholder(engine::World& world, const std::string& caption);

}  // namespace lantern
