// Laying the table: a panel with a preview of the dining table, where the
// child picks a table, a cloth, a set of plates and a set of chairs from four
// choice menus. Its home button carries the chosen looks over to the room's
// own table, cloth, plates and chairs.
//
// Sits on the panel (or inside it), so its set-up runs the first time the
// panel is shown: the camera glides over to the table, the room holds still
// (shelf closed, panning off, characters and tappable things switched off)
// and the main menu shows. The menus and look buttons are UI buttons bound to
// the operations below; a look button carries its sprite's name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class DinningroomActivity : public engine::Component {
  public:
    static constexpr engine::Vec3 kCameraTarget{6.51f, 0, -10};
    static constexpr float kCameraDelay = 0.1f;
    static constexpr float kCameraSeconds = 1;
    static constexpr int kChoiceMenus = 4;  // grids 0 to 3
    static constexpr int kMainMenu = 4;     // grids 4

    std::vector<engine::Ref<engine::GameObject>> grids;
    std::vector<engine::Ref<engine::GameObject>> tapObject;
    engine::Ref<engine::GameObject> diningRoomActivity;
    // The preview in the panel.
    engine::Ref<engine::GameObject> table;
    engine::Ref<engine::GameObject> cloth;
    std::vector<engine::Ref<engine::GameObject>> plates;
    std::vector<engine::Ref<engine::GameObject>> chairs;
    // The room's own.
    engine::Ref<engine::GameObject> tableOriginal;
    engine::Ref<engine::GameObject> clothOriginal;
    std::vector<engine::Ref<engine::GameObject>> platesOriginal;
    std::vector<engine::Ref<engine::GameObject>> chairsOriginal;
    engine::Ref<engine::GameObject> btnBack;
    engine::Ref<engine::GameObject> btnHome;
    engine::Ref<engine::GameObject> characterButton;

    // Opens choice menu `grid` (0 to 3); any other number only clicks.
    void changeGrid(int grid);
    // Back to the panel's main menu.
    void backButton();
    // Closes the panel and carries the preview's looks over to the room.
    void homeButton();
    // Shows the sprite of that name on the preview.
    void changeTable(const std::string& mySprite);
    void changeCloth(const std::string& mySprite);
    void changePlate(const std::string& mySprite);
    void changeChair(const std::string& mySprite);

    void start() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    // The sprite asset named `name`; an unknown name is logged (nullptr).
    std::shared_ptr<const engine::Sprite> spriteNamed(const std::string& name) const;
    void showAllGrids(bool shown);
    bool isOpen() const;
};

}  // namespace lantern
