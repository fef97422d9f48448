// The dress-up shop: a left and a right arrow page through the outfit sets,
// one set shown at a time. Six sets are shown in turn, 0 to 5, wrapping at
// both ends. A tap covering both arrows steps right and then left.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class Dressup : public engine::Component {
  public:
    static constexpr int kFirstSet = 0;
    static constexpr int kLastSet = 5;
    static constexpr int kLevelSelectionScene = 2;
    static constexpr const char* kClickSound = "btndownsound";

    // The arrows; each has a PolygonCollider2D.
    engine::Ref<engine::GameObject> btnLeft;
    engine::Ref<engine::GameObject> btnRight;
    // The outfit sets, at least six; the one shown at start is set in the scene.
    std::vector<engine::Ref<engine::GameObject>> set;
    int dressCounter = 0;

    void moveRight();
    void moveLeft();
    void backToLevelSelection();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    void showCurrentSet();
    void playClick();
};

}  // namespace lantern
