/*
 * Polls the pointer each frame and turns a press on the body into play and any release into stop,
 * doing nothing while no air stream is set.
 */
#include "activities/bathroom/blower.h"

#include "activities/common/activity_room.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace lantern {

void Blower::checkSetup(engine::SetupCheck& check) const {
    if (!air)
        check.field("air", "is empty");
    activity::requireCollider(check, blower, "blower");
}

void Blower::update() {
    const engine::Input& input = world().input();
    engine::ParticleSystem* stream = air.get();
    if (!stream)
        return;
    // Press before release: when both fall in one frame, the stream is told to stop last.
    if (input.pointerDown() && activity::tappedInside(blower, activity::pointerWorldPoint(world())))
        stream->play();
    if (input.pointerUp())
        stream->stop();
}

}  // namespace lantern
