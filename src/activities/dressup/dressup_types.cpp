/*
 * Ties two component types, their fields and methods to text names in a registry. The strings
 * stand apart from the C++ identifiers, so renaming a member leaves its entry's name unchanged.
 */
#include "activities/dressup/dressup_types.h"

#include "activities/dressup/car_showroom.h"
#include "activities/dressup/dressup.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerDressupTypes(engine::TypeRegistry& r) {
    r.add<Dressup>("Dressup")
        .field<&Dressup::btnLeft>("btnLeft")
        .field<&Dressup::btnRight>("btnRight")
        .field<&Dressup::set>("set")
        .field<&Dressup::dressCounter>("dressCounter")
        .method<&Dressup::moveRight>("moveRight")
        .method<&Dressup::moveLeft>("moveLeft")
        .method<&Dressup::backToLevelSelection>("backToLevelSelection");
    r.add<carShowroom>("carShowroom")
        .field<&carShowroom::car>("car")
        .field<&carShowroom::carTurnedOn>("carTurnedOn")
        .method<&carShowroom::changeCar>("changeCar")
        .method<&carShowroom::changeColor>("changeColor")
        .method<&carShowroom::backToLevelSelection>("backToLevelSelection");
}

// Dressup keeps its counter in the instance, not in a static, so there is nothing to reset for it.
void resetDressupClassWideState() {}

}  // namespace lantern
