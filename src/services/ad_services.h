// Which ad providers this process talks to. The local stand-ins are there
// from the start; a build with real networks installs its own at launch.
#pragma once

#include <memory>

#include "services/ad_networks.h"

namespace lantern {

class AdServices {
  public:
    static EngineAdNetwork& engineNetwork();
    static VideoAdNetwork& videoNetwork();
    static AdMediation& mediation();

    // nullptr puts the local stand-in back.
    static void setEngineNetwork(std::unique_ptr<EngineAdNetwork> network);
    static void setVideoNetwork(std::unique_ptr<VideoAdNetwork> network);
    static void setMediation(std::unique_ptr<AdMediation> mediation);

    // Local stand-ins that also draw placeholders (the desktop build).
    static void useLocalProviders(bool placeholders);
    // Fresh local stand-ins without placeholders, as in a new process.
    static void resetClassWideState();

  private:
    struct Slots;
    static Slots& slots();
};

}  // namespace lantern
