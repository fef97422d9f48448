// The bathroom's component types for scene files and copies, and the reset
// of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "activities", "BathroomActivitiesDrag", "TubHandling", "WaterFill", "Blower".
void registerBathroomTypes(engine::TypeRegistry& types);

// `activities::bathItemsDone` back to 0, as in a new process.
void resetBathroomClassWideState();

}  // namespace lantern
