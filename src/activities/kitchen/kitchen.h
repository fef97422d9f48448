// The kitchen scene's own start: the banner is hidden while the child plays.
#pragma once

#include "platform/scene/component.h"

namespace lantern {

class Kitchen : public engine::Component {
  public:
    void start() override;
};

}  // namespace lantern
