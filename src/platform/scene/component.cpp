#include "platform/scene/component.h"

#include "platform/scene/world.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (owner_)
        owner_->world().refreshComponent(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    World& w = world();
    return w.routines().start(id_, std::move(routine), w.time().time(), w.time().unscaledTime());
}

RoutineId Component::invokeAfter(double seconds, std::function<void()> fn) {
    World& w = world();
    return w.routines().delay(id_, std::move(fn), seconds, w.time().time());
}

void Component::stopRoutine(RoutineId id) {
    world().routines().stop(id);
}
void Component::stopAllRoutines() {
    world().routines().stopAll(id_);
}

}  // namespace engine
