/*
 * Leaves a room for the configured scene when the back key is pressed or GoBack is called, then
 * watches whether the load really took the player away.
 */
#include "shell/back_button_script.h"

#include "persistence/state_saver_and_loader.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/scene/world.h"
#include "shell/room_exit.h"
#include "shell/scene_checks.h"

namespace lantern {

void BackButtonScript::checkSetup(engine::SetupCheck& check) const {
    if (goToSceneName.empty())
        check.field("goToSceneName", "is empty");
    requireInScene<StateSaverAndLoader>(check, world(), "StateSaverAndLoader",
                                        "the back key saves the room before it leaves");
}

void BackButtonScript::update() {
    if (world().input().backPressed())
        GoBack();
}

void BackButtonScript::GoBack() {
    // Once per visit; and a door that already started leaving keeps the way out.
    if (!RoomExit::startLeaving(*this, stop))
        return;
    // The save comes before the load request, so it records the room while its objects are still
    // there.
    RoomExit::saveRoom(world());
    world().scenes().loadSceneAsync(goToSceneName);
    startRoutine(watchLeaving());
}

engine::Routine BackButtonScript::watchLeaving() {
    const std::uint64_t asked = world().time().frameCount();
    while (!RoomExit::hadTimeToLand(world(), asked))
        co_await engine::nextFrame();
    // Reached only if this component is still here after the time allowed for the load; `stop` is
    // passed along with the name of the scene that did not arrive.
    RoomExit::stayed(*this, stop, goToSceneName);
}

}  // namespace lantern
