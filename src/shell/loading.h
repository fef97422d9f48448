// The loading splash (scene 1): its own animation plays, and the animation
// event at its end shows an interstitial and opens the town map.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class Loading : public engine::Component {
  public:
    // Bound to the animation event at the end of the splash animation.
    void loadingEnd();

    // The object needs an Animator with a clip that calls loadingEnd, or the
    // splash would never end.
    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
};

}  // namespace lantern
