/*
 * Makes the robot components known to the type registry by name, along with the members and
 * methods that can be reached through it. The rating popup, the robot lists and the two button
 * sprites are registered as fields, while robotSelected goes in as state.
 */
#include "activities/robots/robot_types.h"

#include "activities/robots/robot_drag.h"
#include "activities/robots/robot_factory.h"
#include "activities/robots/robot_factory_main.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerRobotTypes(engine::TypeRegistry& r) {
    r.add<RobotFactory>("RobotFactory")
        .field<&RobotFactory::rateUspopup>("rateUspopup")
        .field<&RobotFactory::btnRateUs>("btnRateUs")
        .field<&RobotFactory::btnLater>("btnLater")
        .field<&RobotFactory::robots>("robots")
        .field<&RobotFactory::robotParts>("robotParts")
        .field<&RobotFactory::alreadyPlacedRobots>("alreadyPlacedRobots")
        .field<&RobotFactory::selected>("selected")
        .field<&RobotFactory::unSelectedBase>("unSelectedBase")
        .state<&RobotFactory::robotSelected>("robotSelected")
        .method<&RobotFactory::selection>("selection")
        .method<&RobotFactory::backToLevelSelection>("backToLevelSelection");
    // No fields are needed: the drag finds its renderers and the factory at run time.
    r.add<RobotDrag>("RobotDrag");
    r.add<RobotFactoryMain>("RobotFactoryMain")
        .method<&RobotFactoryMain::backToLevelSelection>("backToLevelSelection");
}

// robotSelected and the lists belong to each instance and go away with it.
void resetRobotClassWideState() {}

}  // namespace lantern
