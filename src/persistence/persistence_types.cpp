/*
 * Registers the room saver with the engine's type registry and resets what persistence keeps for
 * the whole process. The two functions are independent of each other.
 */
#include "persistence/persistence_types.h"

#include "persistence/nrbf/save_folder_lock.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerPersistenceTypes(engine::TypeRegistry& r) {
    // Names are given as strings next to the member pointers. The compiler checks the pointers but
    // not the strings, so renaming a member leaves its registered name unchanged.
    r.add<StateSaverAndLoader>("StateSaverAndLoader")
        .field<&StateSaverAndLoader::arrayOfObjectStateToSave>("arrayOfObjectStateToSave")
        .field<&StateSaverAndLoader::arrayOfPlacingObjectsToRefresh>(
            "arrayOfPlacingObjectsToRefresh")
        .field<&StateSaverAndLoader::arrayOfGeneratorsObjects>("arrayOfGeneratorsObjects")
        .field<&StateSaverAndLoader::arrayOfSwitcherObjects>("arrayOfSwitcherObjects")
        .field<&StateSaverAndLoader::arrayOfStateChangerObjects>("arrayOfStateChangerObjects")
        .field<&StateSaverAndLoader::arrayOfAllObjects>("arrayOfAllObjects")
        .field<&StateSaverAndLoader::arrayOfInteractableForInitStoringOrder>(
            "arrayOfInteractableForInitStoringOrder")
        .method<&StateSaverAndLoader::SaveTheState>("SaveTheState");
}

void resetPersistenceClassWideState() {
    StateSaverAndLoader::resetClassWideState();
    // The data folder's lock is the process's: a fresh start takes it anew.
    save::releaseSaveFolders();
}

}  // namespace lantern
