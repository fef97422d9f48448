// The keeper of the menu's music: the music object outlives scene loads, and
// each entry into the menu replaces the surviving one with the scene's own,
// so the music starts again.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class MainScene : public engine::Component {
  public:
    engine::Ref<engine::GameObject> bgMusicInstance;

    static inline engine::Ref<engine::GameObject> BgMusic;
    static void resetClassWideState() { BgMusic = {}; }

    void checkSetup(engine::SetupCheck& check) const override;
    void awake() override;
    void start() override;
};

// Marks the map scene; it has no behaviour.
class SelectionScene : public engine::Component {};

}  // namespace lantern
