/*
 * Gathers the per-module type registration and state reset calls of the game behind two functions,
 * so callers need not know the modules. Both just forward, in a fixed order, and keep no state of
 * their own. A module's component types reach the registry through its call here.
 */
#include "game_types.h"

#include "activities/bathroom/bathroom_types.h"
#include "activities/dining/dining_types.h"
#include "activities/drawing/drawing_types.h"
#include "activities/dressup/dressup_types.h"
#include "activities/gifts/gift_types.h"
#include "activities/kitchen/kitchen_types.h"
#include "activities/robots/robot_types.h"
#include "activities/rocket/rocket_types.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "persistence/persistence_types.h"
#include "platform/scene/type_registry.h"
#include "services/service_types.h"
#include "shell/shell_types.h"

// The one place where the game modules hand their component types to the
// runner, in dependency order, so scenes can name their components.
void registerGameTypes(engine::TypeRegistry& registry) {
    // Core comes first and shell last; a new module's call belongs after those of the modules it
    // builds on.
    lantern::registerCoreTypes(registry);
    lantern::registerCharacterTypes(registry);
    lantern::registerPersistenceTypes(registry);
    lantern::registerServiceTypes(registry);
    lantern::registerDiningTypes(registry);
    lantern::registerRobotTypes(registry);
    lantern::registerRocketTypes(registry);
    lantern::registerDressupTypes(registry);
    lantern::registerGiftTypes(registry);
    lantern::registerDrawingTypes(registry);
    lantern::registerBathroomTypes(registry);
    lantern::registerKitchenTypes(registry);
    lantern::registerShellTypes(registry);
}

// Class-wide fields live as long as the process, not the world, so a second launch in the same
// process would otherwise start with the first one's values.
void resetGameClassWideState() {
    lantern::resetCoreClassWideState();
    lantern::resetCharacterClassWideState();
    lantern::resetPersistenceClassWideState();
    lantern::resetServiceClassWideState();
    lantern::resetDiningClassWideState();
    lantern::resetRobotClassWideState();
    lantern::resetShellClassWideState();
    lantern::resetDressupClassWideState();
    lantern::resetGiftClassWideState();
    lantern::resetDrawingClassWideState();
    lantern::resetBathroomClassWideState();
    lantern::resetKitchenClassWideState();
}
