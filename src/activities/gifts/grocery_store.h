// The grocery store: a free-play room of the interaction core (shelves, a
// basket, the gift counter). Its own component hides the banner and leads
// back to the map; the room is saved on the way out, as a door or the back
// key would save it, so the shop is as the child left it on the next visit.
#pragma once

#include "platform/scene/component.h"

namespace lantern {

class GroceryStore : public engine::Component {
  public:
    static constexpr int kLevelSelectionScene = 2;

    // Bound to the back button.
    void backToLevelSelection();

    void start() override;
};

}  // namespace lantern
