/*
 * Runs the "open" operation on the first child of the point it is given, and reports through
 * reportOnce when there is no child or no operation ran.
 */
#include "core/unfolded.h"

#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern {

void Unfolded::StartEffect(engine::Transform* parent1) {
    engine::Transform* item = parent1 ? parent1->child(0) : nullptr;
    if (!item) {
        reportOnce("Unfolded: nothing hangs on the point it was told about");
        return;
    }
    const engine::TypeRegistry* types = world().types();
    // A missing type registry ends in the same message as an invoke that returns 0.
    if (!types || types->invoke(item->gameObject(), kOpenOperation) == 0)
        reportOnce("Unfolded: \"" + item->gameObject().name() +
                   "\" has no \"open\" operation; it stays as it is");
}

}  // namespace lantern
