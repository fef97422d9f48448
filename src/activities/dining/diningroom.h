// The dining room's own taps: a spot in the room opens the table-laying panel
// (once a visit), and the up button leads back to the house. Polls the
// pointer each frame and tests by collider bounds; a press on a UI widget
// belongs to the widget.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class Diningroom : public engine::Component {
  public:
    static constexpr int kHouseScene = 3;
    static constexpr int kLevelSelectionScene = 2;

    // A box collider; a tap inside opens the panel.
    engine::Ref<engine::GameObject> diningActivityObject;
    // The panel, inactive at start; it carries the DinningroomActivity.
    engine::Ref<engine::GameObject> diningRoomActivity;
    // A box collider; a tap inside leaves for the house.
    engine::Ref<engine::GameObject> btnUp;

    void backToLevelSelection();

    void start() override;
    void update() override;
    void checkSetup(engine::SetupCheck& check) const override;
};

}  // namespace lantern
