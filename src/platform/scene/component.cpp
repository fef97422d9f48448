/*
 * Forwards enable changes, routines and delayed calls to the owner of the component's object,
 * tagging routines with id_ so stopAllRoutines() can find them.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/internal/object_owner.h"
#include "platform/scene/time.h"

namespace engine {

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // The flag is already updated when the owner hears of it; without an object, only the flag
    // changes.
    if (owner_)
        owner_->owner_->enabledChanged(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    ObjectOwner& w = *owner_->owner_;
    return w.routines().start(id_, std::move(routine), w.time().time(), w.time().unscaledTime());
}

RoutineId Component::invokeAfter(double seconds, std::function<void()> fn) {
    ObjectOwner& w = *owner_->owner_;
    return w.routines().delay(id_, std::move(fn), seconds, w.time().time());
}

void Component::stopRoutine(RoutineId id) {
    owner_->owner_->routines().stop(id);
}
void Component::stopAllRoutines() {
    owner_->owner_->routines().stopAll(id_);
}

}  // namespace engine
