// The shape shared by the reactions that sit on a placement area and follow
// its OnObjectPlaced event (raised once a landing prop has arrived on a
// point): subscribed while enabled, the point handed to StartEffect.
#pragma once

#include <string>
#include "platform/scene/component.h"

#include "platform/scene/transform.h"

namespace lantern {

class ObjectPlacedReaction : public engine::Component {
  public:
    // `parent1`: the point the prop now rests on.
    virtual void StartEffect(engine::Transform* parent1) = 0;

    void checkSetup(engine::SetupCheck& check) const override;
    void onEnable() override;
    void onDisable() override;

  protected:
    // Logs `why` the first time only, so a room that keeps landing props on
    // a misbuilt area does not flood the log.
    void reportOnce(const std::string& why);

  private:
    bool reported_ = false;
};

}  // namespace lantern
