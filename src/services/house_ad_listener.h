// Told when the house-ad offer is over (nothing to show, or the child closed
// it or followed its link). The scene's listener sits on the main camera.
#pragma once

namespace lantern {

class HouseAdListener {
  public:
    virtual ~HouseAdListener() = default;
    virtual void afterAd() = 0;
};

}  // namespace lantern
