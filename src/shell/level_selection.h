// The town map (scene 2): one sprite button per place, tested in a fixed
// order by their collider bounds, each loading its place by number; the back
// key returns to the menu. On the first visit of the process the camera
// first pans across the town and back while the buttons are off.
#pragma once

#include <array>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class LevelSelection : public engine::Component {
  public:
    static constexpr engine::Vec3 kPanOut{14.37f, 0, -10};
    static constexpr engine::Vec3 kPanBack{-14.4f, 0, -10};
    static constexpr float kPanSeconds = 3;

    engine::Ref<engine::GameObject> btnHouse;
    engine::Ref<engine::GameObject> btnDressup;
    engine::Ref<engine::GameObject> btnRobotFactory;
    engine::Ref<engine::GameObject> btnCarsShowRoom;
    engine::Ref<engine::GameObject> btnGroceryStore;
    engine::Ref<engine::GameObject> btnRocketStation;
    engine::Ref<engine::GameObject> bg;

    // True until the intro pan has run in this process.
    static inline bool firstPlay = true;
    static void resetClassWideState() { firstPlay = true; }

    void moveCamera();
    // Off: the six buttons and bg. On: the six buttons only.
    void offColiders();
    void onColiders();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    struct Place {
        const engine::Ref<engine::GameObject>* button;
        int scene;
    };
    // In the order taps are tested.
    std::array<Place, 6> places() const;
};

}  // namespace lantern
