// Sparkles on landing: when a prop has arrived on its placement area, the
// particle system on the first child of the prop resting on the area's first
// point starts (a magic mat that sparkles what is put on it). The point the
// landing reports is not consulted: the first point is the one that counts.
#pragma once

#include "core/object_placed_reaction.h"

namespace lantern {

class TurnparticlesOn : public ObjectPlacedReaction {
  public:
    void StartEffect(engine::Transform* parent1) override;
};

}  // namespace lantern
