/*
 * Maps the string names RocketStation, its three fields and its two methods to C++ members;
 * renaming a member leaves its string, and so the registered name, unchanged.
 */
#include "activities/rocket/rocket_types.h"

#include "activities/rocket/rocket_station.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerRocketTypes(engine::TypeRegistry& r) {
    r.add<RocketStation>("RocketStation")
        .field<&RocketStation::rocket>("rocket")
        .field<&RocketStation::btnStart>("btnStart")
        .field<&RocketStation::btnPressed>("btnPressed")
        .method<&RocketStation::afterAd>("afterAd")
        .method<&RocketStation::backToLevelSelection>("backToLevelSelection");
}

}  // namespace lantern
