// The loading screen: a bar that fills at a fixed rate (about 1.7 s, whatever
// the real loading does), an icon that travels along it and "Loading: N%";
// in the frame after the bar is full the fader turns to cover the screen and
// the scene of the table for SceneNumber is loaded by name.
#pragma once

#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_widgets.h"

namespace lantern {

class LoadingScene : public engine::Component {
  public:
    // --- configured ------------------------------------------------------
    engine::Ref<engine::Image> LoadingBar;
    engine::Ref<engine::Text> percentageText;
    engine::Ref<engine::Transform> iconToMove;  // may be left empty
    float startingPosition = 0;                 // the icon's local x at 0 %
    float endingPosition = 0;                   // and at 100 %

    // --- working -----------------------------------------------------------
    float LoadingTime = 0.6f;  // fill per second
    bool barFilled = false;

    // Which scene the loading screen leads to, and the interstitial rotation.
    static inline int SceneNumber = 0;
    static inline int AdCount = 0;
    static void resetClassWideState();

    // The scene name for a table entry; empty outside the table. Only entry 0
    // is in the build list: the others are kept as the table has them and
    // lead nowhere.
    static std::string_view sceneNameFor(int sceneNumber);
    // Class-wide: the world whose scene changes (or whose log says the turn)
    // is passed in, as every class-wide service of the game takes it.
    static void LoadScene(engine::World& world, int sceneNumber);
    // Advances the rotation and says whose turn it is; requests no ad.
    static void showRandomAd(engine::World& world);
    void goToNextScene();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;
};

}  // namespace lantern
