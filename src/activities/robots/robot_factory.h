// The robot factory's assembly: the child picks a robot with a row of UI
// buttons (its loose parts and the slots of its assembly appear), then drags
// each part into the assembly area, where it snaps onto the slot its tag
// names. Every visit also asks once for a store rating, through a popup,
// until the child has rated; never without a connection.
//
// Sits on the main camera beside the CameraController. The popup's two
// buttons are world objects with box colliders, tested by bounds each frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class RobotFactory : public engine::Component {
  public:
    static constexpr int kLevelSelectionScene = 2;
    static constexpr const char* kRateUsKey = "RateUs";
    // The order of an assembly's slot children.
    static constexpr int kHeadSlot = 0;
    static constexpr int kArmsSlot = 1;
    static constexpr int kLegsSlot = 2;
    static constexpr int kBodySlot = 3;
    static constexpr int kSlots = 4;

    engine::Ref<engine::GameObject> rateUspopup;
    engine::Ref<engine::GameObject> btnRateUs;
    engine::Ref<engine::GameObject> btnLater;
    // Per robot, in one order: its button (a UI image), the container of its
    // loose parts, its assembly (the four slots as children).
    std::vector<engine::Ref<engine::GameObject>> robots;
    std::vector<engine::Ref<engine::GameObject>> robotParts;
    std::vector<engine::Ref<engine::GameObject>> alreadyPlacedRobots;
    // The chosen robot's button, and every other robot's.
    std::shared_ptr<const engine::Sprite> selected;
    std::shared_ptr<const engine::Sprite> unSelectedBase;

    int robotSelected = 0;

    void selection(int robotCount);
    // Mounts a part that has entered the assembly area (called by its drag).
    void partColided(engine::GameObject& myObject);
    void backToLevelSelection();

    // The slot a part's tag names ("Head", "Body", "Legs", "Arms"), or -1.
    static int slotOf(const engine::GameObject& part);

    void start() override;
    void update() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    void closePopup();
    void setSlotsShown(int robot, bool shown);
    bool isRobot(int index) const;
};

}  // namespace lantern
