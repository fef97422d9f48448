/*
 * Makes the bathroom's components known to the type registry under fixed strings, and resets the
 * one static counter. Fields and methods are tied to their strings by member pointer, so a C++
 * member can be renamed freely, while changing a string cuts off the scenes that use it. The two
 * functions are independent: registering doesn't touch the counter.
 */
#include "activities/bathroom/bathroom_types.h"

#include "activities/bathroom/activities.h"
#include "activities/bathroom/bathroom_activities_drag.h"
#include "activities/bathroom/blower.h"
#include "activities/bathroom/tub_handling.h"
#include "activities/bathroom/water_fill.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerBathroomTypes(engine::TypeRegistry& r) {
    r.add<activities>("activities")
        .field<&activities::characterButton>("characterButton")
        .field<&activities::backButton>("backButton")
        .field<&activities::btnUp>("btnUp")
        .field<&activities::bathroomActivityObject>("bathroomActivityObject")
        .field<&activities::bathroomActivity>("bathroomActivity")
        .field<&activities::brokenTapInActivity>("brokenTapInActivity")
        .field<&activities::bar>("bar")
        .field<&activities::latto>("latto")
        .field<&activities::tap>("tap")
        .field<&activities::barAlreadyPlaced>("barAlreadyPlaced")
        .field<&activities::lattoAlreadyPlaced>("lattoAlreadyPlaced")
        .field<&activities::tapAlreadyPlaced>("tapAlreadyPlaced")
        .field<&activities::barScene>("barScene")
        .field<&activities::lattoScene>("lattoScene")
        .field<&activities::tapScene>("tapScene")
        .field<&activities::brokenTapScene>("brokenTapScene")
        .field<&activities::tapObject>("tapObject")
        .field<&activities::bedActivityObject>("bedActivityObject")
        .field<&activities::bedroomActivity>("bedroomActivity")
        .method<&activities::homeButtonbathroomActivity>("homeButtonbathroomActivity")
        .method<&activities::homeButton>("homeButton")
        .method<&activities::backToLevelSelection>("backToLevelSelection");
    // No fields are registered here for these three: they look up what they work on while running,
    // by object name or from their own object.
    r.add<BathroomActivitiesDrag>("BathroomActivitiesDrag");
    r.add<TubHandling>("TubHandling");
    r.add<WaterFill>("WaterFill");
    r.add<Blower>("Blower").field<&Blower::air>("air").field<&Blower::blower>("blower");
}

// activities::start also zeroes the count, but only once a scene with the controller starts; this
// needs no scene.
void resetBathroomClassWideState() {
    activities::bathItemsDone = 0;
}

}  // namespace lantern
