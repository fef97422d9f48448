/*
 * Tells the type registry which dining components exist and which of their fields and methods can
 * be reached by name, pairing each string with a member pointer. A new field or method of these
 * components gets a registered name only when it is added to the chain here.
 */
#include "activities/dining/dining_types.h"

#include "activities/dining/diningroom.h"
#include "activities/dining/dinningroom_activity.h"
#include "activities/dining/drink_juice.h"
#include "activities/dining/juice_particles.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerDiningTypes(engine::TypeRegistry& r) {
    // The strings stand apart from the C++ names: renaming a member in code leaves its registered
    // name as it was, and data using that name depends on the string staying the same.
    r.add<Diningroom>("Diningroom")
        .field<&Diningroom::diningActivityObject>("diningActivityObject")
        .field<&Diningroom::diningRoomActivity>("diningRoomActivity")
        .field<&Diningroom::btnUp>("btnUp")
        .method<&Diningroom::backToLevelSelection>("backToLevelSelection");
    using A = DinningroomActivity;
    r.add<A>("DinningroomActivity")
        .field<&A::grids>("grids")
        .field<&A::tapObject>("tapObject")
        .field<&A::diningRoomActivity>("diningRoomActivity")
        .field<&A::table>("table")
        .field<&A::cloth>("cloth")
        .field<&A::plates>("plates")
        .field<&A::chairs>("chairs")
        .field<&A::tableOriginal>("tableOriginal")
        .field<&A::clothOriginal>("clothOriginal")
        .field<&A::platesOriginal>("platesOriginal")
        .field<&A::chairsOriginal>("chairsOriginal")
        .field<&A::btnBack>("btnBack")
        .field<&A::btnHome>("btnHome")
        .field<&A::characterButton>("characterButton")
        .method<&A::changeGrid>("changeGrid")
        .method<&A::backButton>("backButton")
        .method<&A::homeButton>("homeButton")
        .method<&A::changeTable>("changeTable")
        .method<&A::changeCloth>("changeCloth")
        .method<&A::changePlate>("changePlate")
        .method<&A::changeChair>("changeChair");
    // These two are registered by type name alone, with no fields or methods offered by name.
    r.add<Juiceparticles>("Juiceparticles");
    r.add<DrinkJuice>("DrinkJuice");
}

void resetDiningClassWideState() {}

}  // namespace lantern
