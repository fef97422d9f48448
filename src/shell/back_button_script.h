// The back key of a free-play room: saves the room and leaves at once for the
// configured scene (loaded by name), at most once per visit. The room's
// on-screen back picture is bound to GoBack, which does the same for a child
// who has no back key.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class BackButtonScript : public engine::Component {
  public:
    std::string goToSceneName;
    bool stop = false;

    void GoBack();

    void checkSetup(engine::SetupCheck& check) const override;
    void update() override;

  private:
    engine::Routine watchLeaving();
};

}  // namespace lantern
