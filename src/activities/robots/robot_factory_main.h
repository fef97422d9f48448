// The robot factory scene's start: the banner goes away, and a button leads
// back to the map.
#pragma once

#include "platform/scene/component.h"

namespace lantern {

class RobotFactoryMain : public engine::Component {
  public:
    static constexpr int kLevelSelectionScene = 2;

    void backToLevelSelection();
    void start() override;
};

}  // namespace lantern
