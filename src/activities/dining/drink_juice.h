// The drinking spot: sits on the object under which a held cup becomes a
// child (a character's hold point). A cup there ("Cup 1", "Cup 2" or
// "Cup 3") is drunk: its juice is hidden. Anything else is left alone.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"

namespace lantern {

class DrinkJuice : public engine::Component {
  public:
    void update() override;

  private:
    // The occupant last looked at, so each one is named in the log once
    // rather than every frame.
    std::uint64_t lastSeen_ = 0;
};

}  // namespace lantern
