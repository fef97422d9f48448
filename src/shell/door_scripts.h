// A door between free-play rooms. A tap on the drawn door opens it (and a tap
// on the open door closes it again); while it stands open its next button is
// shown. The next button saves the room, closes the curtain and two seconds
// later loads the room behind the door by name, once.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"
#include "platform/scene/setup_check.h"
#include "platform/ui/ui_widgets.h"

namespace lantern {

class DoorScripts : public engine::Component {
  public:
    static constexpr double kLeaveSeconds = 2;

    // --- configured ------------------------------------------------------
    engine::Ref<engine::GameObject> openDoor;   // has a sprite renderer
    engine::Ref<engine::GameObject> closeDoor;  // has a sprite renderer
    engine::Ref<engine::Button> nextButton;     // shown while the door is open
    std::string nextSceneName;
    std::shared_ptr<const engine::AudioClip> openingSound;
    std::shared_ptr<const engine::AudioClip> closingSound;

    // --- working -----------------------------------------------------------
    bool stop = false;  // set once the door has started leaving

    // The touch dispatcher's touch-began handler (screen pixels).
    void OnTouchBegin(engine::Vec3 mousePosition);
    void openTheDoor();
    void lockTheDoor();
    void GoToNextScene();

    void checkSetup(engine::SetupCheck& check) const override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

  private:
    void showOpen(bool open);
    engine::Routine leave();
};

}  // namespace lantern
