// Unfolding on landing: when a folded clothing item has arrived on a point of
// this placement area (a clothes line, a hook), its `open` operation shows it
// unfolded.
//
// The clothing item lives a module above this one, so the item is reached by
// name: the operation registered as "open" on the components of the first
// child of the point (the item that has just landed), through the world's
// type registry. The clothing variant that unfolds only when placed registers
// its open() under that name.
#pragma once

#include "core/object_placed_reaction.h"

namespace lantern {

class Unfolded : public ObjectPlacedReaction {
  public:
    static constexpr const char* kOpenOperation = "open";

    void StartEffect(engine::Transform* parent1) override;
};

}  // namespace lantern
