// The colour choices of the gift-wrapping counter: a tap on pink, blue or
// green arms the wrapping spot again. Which one was tapped does not choose
// the next box's colour; the rotation does.
#pragma once

#include "activities/gifts/gift_event_handler.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class Gift : public engine::Component {
  public:
    engine::Ref<GiftEventHandler> gift;
    // Each has a PolygonCollider2D.
    engine::Ref<engine::GameObject> pink;
    engine::Ref<engine::GameObject> blue;
    engine::Ref<engine::GameObject> green;

    void checkSetup(engine::SetupCheck& check) const override;
    void update() override;
};

}  // namespace lantern
