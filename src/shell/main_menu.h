// The main menu (scene 0): a play button that leads through the loading
// splash to the map, a privacy button that opens the privacy panel, and on
// the back key an exit popup whose yes button quits and whose no button
// returns to the menu. The buttons are sprites with box colliders, tested by
// this component by their bounds; only the panel's OK is a UI button.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class MainMenu : public engine::Component {
  public:
    static constexpr const char* kButtonSoundObject = "wrong-button";

    engine::Ref<engine::GameObject> btnPlay;
    engine::Ref<engine::GameObject> btnPrivacyPolicy;
    engine::Ref<engine::GameObject> pp;           // the privacy panel, hidden at start
    engine::Ref<engine::GameObject> rateUsPopup;  // the exit popup, hidden at start
    engine::Ref<engine::GameObject> btnYes;
    engine::Ref<engine::GameObject> btnNo;

    // Bound to the privacy panel's OK button.
    void okButton();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    void onTap();
    void playButtonSound();
};

}  // namespace lantern
