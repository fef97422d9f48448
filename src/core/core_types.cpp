/*
 * Tells the type registry which core classes exist and which of their members can be reached by
 * name, and puts the state shared by whole classes back to its beginning. registerCoreTypes() adds
 * each class with its fields and methods, hands the props over to registerPropTypes() and ends
 * with the class-wide values. resetCoreClassWideState() is the counterpart for values that belong
 * to no single object.
 */
#include "core/core_types.h"

#include "core/interactable.h"
#include "core/item_mover.h"
#include "core/locker_object.h"
#include "core/main_script.h"
#include "core/pan_lock.h"
#include "core/placing_object_data.h"
#include "core/prop_types.h"
#include "core/sound_manager.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerCoreTypes(engine::TypeRegistry& r) {
    // The compiler checks the member pointer but not the string beside it. When a member is
    // renamed, keep the string, or data that uses the old name no longer finds it.
    r.add<MainScript>("MainScript").field<&MainScript::bgTransform>("bgTransform");

    r.add<SoundManager>("SoundManager")
        .field<&SoundManager::effectSource>("effectSource")
        .field<&SoundManager::loopSource>("loopSource")
        .field<&SoundManager::buttonClick>("buttonClick")
        .method<&SoundManager::StopLoop>("StopLoop");

    // Registered by name alone: no field or method of it is offered here.
    r.add<BgSoundController>("BgSoundController");

    r.add<Interactable>("Interactable")
        .field<&Interactable::arrayOfAreasToCollideWith>("arrayOfAreasToCollideWith")
        .field<&Interactable::isAllowToDrag>("isAllowToDrag")
        .field<&Interactable::isCheckDownwards>("isCheckDownwards")
        .field<&Interactable::isAllowToChangeAnimation>("isAllowToChangeAnimation")
        .field<&Interactable::animationToTrigger>("animationToTrigger")
        .field<&Interactable::tappingSound>("tappingSound")
        .field<&Interactable::arrayOfObjectPlacedSounds>("arrayOfObjectPlacedSounds")
        .field<&Interactable::isLoopType>("isLoopType")
        .field<&Interactable::ClipVolume>("ClipVolume")
        // Recorded at creation for plain props; characters keep what the
        // scene sets here.
        .field<&Interactable::originalScale>("originalScale")
        .field<&Interactable::originalPosition>("originalPosition")
        .method<&Interactable::InteractedWith>("InteractedWith")
        .method<&Interactable::ResetMe>("ResetMe")
        .method<&Interactable::StartAction>("StartAction")
        .method<&Interactable::EndAction>("EndAction")
        .method<&Interactable::PlayLoopSound>("PlayLoopSound")
        .method<&Interactable::StopLoopSound>("StopLoopSound")
        .method<&Interactable::ChangeMySortingOrderAccordingToWorld>(
            "ChangeMySortingOrderAccordingToWorld")
        .method<&Interactable::DetectNearestGround>("DetectNearestGround");

    // These settings steer how clothes are placed. With arrayOfPoints empty, ClothItem::tryArea()
    // parents the item to the area itself; otherwise it needs a free point. An unset clipToPlay
    // just means that no animation is started.
    r.add<PlacingObjectData>("PlacingObjectData")
        .field<&PlacingObjectData::isTouchedObjectReset>("isTouchedObjectReset")
        .field<&PlacingObjectData::isManualMode>("isManualMode")
        .field<&PlacingObjectData::objectForReference_SP>("objectForReference_SP")
        .field<&PlacingObjectData::objectForReference_SMI>("objectForReference_SMI")
        .field<&PlacingObjectData::sortingOrderOfPlacingObject>("sortingOrderOfPlacingObject")
        .field<&PlacingObjectData::isAutoGet>("isAutoGet")
        .field<&PlacingObjectData::arrayOfPoints>("arrayOfPoints")
        .field<&PlacingObjectData::clipToPlay>("clipToPlay")
        .field<&PlacingObjectData::arrayOfObjectPlacedSounds>("arrayOfObjectPlacedSounds")
        .field<&PlacingObjectData::isLoopType>("isLoopType")
        .field<&PlacingObjectData::ClipVolume>("ClipVolume")
        .method<&PlacingObjectData::StopLoopSound>("StopLoopSound");

    r.add<ItemMover>("ItemMover")
        .field<&ItemMover::interactableLayer>("interactableLayer")
        .field<&ItemMover::isScalingEffectUse>("isScalingEffectUse")
        .field<&ItemMover::BottomYLimit>("BottomYLimit")
        .field<&ItemMover::minScaling>("minScaling")
        .field<&ItemMover::maxScaling>("maxScaling")
        .state("stop", [](const ItemMover& m) { return m.holdsTouch(); });

    registerPropTypes(r);

    // These values belong to the class and not to an instance, so the class name is given with
    // each one instead of coming from an add() chain.
    r.classWide<&MainScript::maxHeightFromCenter>("MainScript", "maxHeightFromCenter")
        .classWide<&ItemMover::selectedItem>("ItemMover", "selectedItem")
        .classWide<&LockerObject::stop>("LockerObject", "stop");
}

// Class-wide values outlive the objects that use them, so without this call they would carry over.
// A class that gains such state needs a line here, whether or not the value is registered by name:
// PanLock::stop is reset but is not in the class-wide chain above.
void resetCoreClassWideState() {
    MainScript::resetClassWideState();
    SoundManager::resetClassWideState();
    BgSoundController::resetClassWideState();
    Interactable::resetClassWideState();
    ItemMover::resetClassWideState();
    LockerObject::resetClassWideState();
    PanLock::stop = false;
}

}  // namespace lantern
