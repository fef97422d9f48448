// The robot factory's component types for scene files and copies, and the
// reset of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "RobotFactory", "RobotDrag", "RobotFactoryMain".
void registerRobotTypes(engine::TypeRegistry& types);

// The factory keeps nothing class-wide (the rating is the "RateUs" setting);
// called with the other modules' resets all the same.
void resetRobotClassWideState();

}  // namespace lantern
