/*
 * Runs a placement area: it collects the points, works out the sorting order for a landing prop
 * and passes landings on to subscribers. Outside manual mode the order is refreshed on enabling
 * and again at each request. Starting makes the collider a trigger and, for a looping area, adds
 * the source that StopLoopSound silences.
 */
#include "core/placing_object_data.h"
#include "core/sound_manager.h"

#include "platform/scene/world.h"

namespace lantern {

void PlacingObjectData::refreshOrderFromReference() {
    // The mesh is read second and wins when both references are set: sprite order 4 and mesh order
    // 7 give 8. With neither, the configured order stays.
    if (auto* sp = objectForReference_SP.get())
        sortingOrderOfPlacingObject = sp->sortingOrder + 1;
    if (auto* smi = objectForReference_SMI.get())
        sortingOrderOfPlacingObject = smi->sortingOrder + 1;
}

int PlacingObjectData::getSortingOrderToPlace() {
    if (isManualMode)
        return sortingOrderOfPlacingObject;
    refreshOrderFromReference();
    return sortingOrderOfPlacingObject;
}

void PlacingObjectData::PlayObjectPlacedEvent(engine::Transform* pointObject) {
    OnObjectPlaced.raise(pointObject);
}

void PlacingObjectData::StopLoopSound() {
    if (auto* s = myAudioSource.get()) {
        s->stop();
        s->clip = nullptr;
    }
}

void PlacingObjectData::onEnable() {
    if (isAutoGet) {
        // Points configured by hand are dropped; the direct children are read afresh at each
        // enabling.
        arrayOfPoints.clear();
        for (engine::Transform* child : transform().children())
            arrayOfPoints.emplace_back(child);
    }
    if (!isManualMode)
        refreshOrderFromReference();
}

void PlacingObjectData::start() {
    auto* collider = gameObject().getComponent<engine::Collider2D>();
    if (!collider) {
        world().log(world().pathOf(gameObject()) +
                    ": PlacingObjectData has no 2D collider; nothing can land on it");
    } else {
        collider->isTrigger = true;
        myCollider2D = collider;
    }
    if (isLoopType)
        myAudioSource = addLoopingSource(gameObject(), ClipVolume);
}

}  // namespace lantern
