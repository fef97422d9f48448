/*
 * One class-wide reference to the leaving component is the whole claim: claim sets it, stayed
 * gives it back after a failed load, and a holder that is gone or destroyed counts as no claim.
 */
#include "shell/room_exit.h"

#include "persistence/state_saver_and_loader.h"
#include "platform/scene/world.h"

namespace lantern {

bool RoomExit::claimed() {
    const engine::Component* c = leaver_.get();
    return c && !c->destroyed();
}

bool RoomExit::claim(const engine::Component& leaver) {
    if (claimed())
        return false;
    leaver_ = engine::Ref<engine::Component>::fromId(leaver.world(), leaver.id());
    return true;
}

bool RoomExit::startLeaving(const engine::Component& leaver, bool& stop) {
    if (stop)
        return false;
    stop = true;
    return claim(leaver);
}

bool RoomExit::hadTimeToLand(const engine::World& world, std::uint64_t asked) {
    // A load asked for in frame 100 is still given time in frame 101 and counts as overdue from
    // frame 102.
    return world.time().frameCount() >= asked + kFramesToLand;
}

void RoomExit::stayed(const engine::Component& leaver, bool& stop, const std::string& scene) {
    // Ids are compared so that a component which does not hold the claim cannot release another's.
    if (leaver_.id() == leaver.id())
        leaver_ = {};
    stop = false;
    leaver.world().log(leaver.world().pathOf(leaver.gameObject()) + ": \"" + scene +
                       "\" could not be loaded; the room stays and can be left again");
}

void RoomExit::saveRoom(engine::World& world) {
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
        saver->SaveTheState();
    else
        world.log("no StateSaverAndLoader in the scene; the room is not saved");
}

}  // namespace lantern
