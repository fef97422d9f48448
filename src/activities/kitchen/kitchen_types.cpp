/*
 * Tells the type registry which kitchen components exist and which of their members it can reach
 * by name. Each add() ties a C++ class to a string, and the field() calls chained to it do the
 * same for single members, so a string has to stay as it is even when the C++ name changes. The
 * reset below is separate from registration and touches one static counter.
 */
#include "activities/kitchen/kitchen_types.h"

#include "activities/kitchen/kitchen.h"
#include "activities/kitchen/kitchen_activities.h"
#include "activities/kitchen/kitchen_activities_drag.h"
#include "activities/kitchen/placing_object_data_event_handler.h"
#include "activities/kitchen/placing_object_data_event_handler_halmet.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerKitchenTypes(engine::TypeRegistry& r) {
    r.add<Kitchen>("Kitchen");
    r.add<KitchenActivities>("KitchenActivities")
        .field<&KitchenActivities::characterButton>("characterButton")
        .field<&KitchenActivities::kitchenActivityObject>("kitchenActivityObject")
        .field<&KitchenActivities::kitchenActivity>("kitchenActivity")
        .field<&KitchenActivities::tapObject>("tapObject")
        .field<&KitchenActivities::bunsObject>("bunsObject")
        .field<&KitchenActivities::hotDogObject>("hotDogObject")
        .field<&KitchenActivities::ketchupYellowObject>("ketchupYellowObject")
        .field<&KitchenActivities::ketchupRedObject>("ketchupRedObject")
        .field<&KitchenActivities::buns>("buns")
        .field<&KitchenActivities::hotDog>("hotDog")
        .field<&KitchenActivities::yellowLayer>("yellowLayer")
        .field<&KitchenActivities::redLayer>("redLayer")
        .field<&KitchenActivities::ketchupYellow>("ketchupYellow")
        .field<&KitchenActivities::ketchupRed>("ketchupRed");
    r.add<KitchenActivitiesDrag>("KitchenActivitiesDrag");
    r.add<PlacingObjectDataEventHandler>("PlacingObjectDataEventHandler");
    // check is registered although awake() and start() both set it to true, so a value loaded
    // before them does not last until the first update().
    r.add<PlacingObjectDataEventHandlerHalmet>("PlacingObjectDataEventHandlerHalmet")
        .field<&PlacingObjectDataEventHandlerHalmet::check>("check");
}

void resetKitchenClassWideState() {
    // The counter belongs to the class, so destroying the components does not clear it.
    KitchenActivities::kitchenItemsDone = 0;
}

}  // namespace lantern
