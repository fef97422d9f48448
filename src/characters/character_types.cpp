#include "characters/character_types.h"

#include "characters/camera_controller.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerCharacterTypes(engine::TypeRegistry& r) {
    r.add<CameraController>("CameraController");
}

void resetCharacterClassWideState() {
    CameraController::resetClassWideState();
}

}  // namespace lantern
