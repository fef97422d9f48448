/*
 * Describes the props and reactions to the scene type registry: each class is added under a text
 * name, together with the fields and methods that can be reached by name. Three helpers each fill
 * in one group, and registerPropTypes runs them all on the same registry.
 */
#include "core/prop_types.h"

#include <string>
#include "core/aeroplane_part_handler.h"
#include "core/hinge_machines_objects.h"
#include "core/interactable_event_handler.h"
#include "core/locker_object.h"
#include "core/object_generator.h"
#include "core/state_changer_object.h"
#include "core/switcher_object.h"
#include "core/turnparticles_on.h"
#include "core/unfolded.h"

#include "platform/scene/type_registry.h"

namespace lantern {

namespace {

void registerTappedProps(engine::TypeRegistry& r) {
    // The compiler checks the member pointers but not the strings beside them. Renaming a member
    // breaks the build here, while a changed string still compiles and no longer matches data that
    // uses the old one. That is why unusual spellings such as arrayOfAreaUnderConsidration have to
    // stay the same in both places unless the data changes too.
    r.add<LockerObject>("LockerObject")
        .field<&LockerObject::arrayOfAreaUnderConsidration>("arrayOfAreaUnderConsidration")
        .field<&LockerObject::isToHideAlsoWhenClosed>("isToHideAlsoWhenClosed")
        .field<&LockerObject::isWorkingIndependently>("isWorkingIndependently")
        .field<&LockerObject::isAngleBased>("isAngleBased")
        .field<&LockerObject::rotationAngleY>("rotationAngleY")
        .field<&LockerObject::OpenStateImage>("OpenStateImage")
        .field<&LockerObject::CloseStateImage>("CloseStateImage")
        .field<&LockerObject::isColliderBased>("isColliderBased")
        .field<&LockerObject::openingSound>("openingSound")
        .field<&LockerObject::closingSound>("closingSound")
        .method<&LockerObject::OpenTheLocker>("OpenTheLocker")
        .method<&LockerObject::CloseTheLocker>("CloseTheLocker")
        .method<&LockerObject::LockObjects>("LockObjects")
        .state("CurrentState",
               [](const LockerObject& l) {
                   // This is the reading half of "CurrentState" and gives the enum as text: open
                   // becomes "open", any other value "close". The setter is registered below under
                   // the same name, so the two strings must stay equal.
                   return std::string(l.CurrentState() == lockerState::open ? "open" : "close");
               })
        .method<&LockerObject::setCurrentState>("CurrentState");

    // touchCount is declared in SavableSwitcher, so its member pointer has the base class's type
    // although it is written through SwitcherObject. Press is registered rather than the pointer
    // handler, so a call by name switches the prop without taking the pan lock.
    r.add<SwitcherObject>("SwitcherObject")
        .field<&SwitcherObject::isParticleSystemBased>("isParticleSystemBased")
        .field<&SwitcherObject::arrayOfToTurnOn>("arrayOfToTurnOn")
        .field<&SwitcherObject::arrayOfParticleSystems>("arrayOfParticleSystems")
        .field<&SwitcherObject::isParticleLoopBased>("isParticleLoopBased")
        .field<&SwitcherObject::tappingSound>("tappingSound")
        .field<&SwitcherObject::touchCount>("touchCount")
        .method<&SwitcherObject::Press>("Press");

    // Here touchCount is an int, the index of the next look, not the switcher's bool of the same
    // name. A configured 2 makes the first press show the third look, provided the list has that
    // many.
    r.add<StateChangerObject>("StateChangerObject")
        .field<&StateChangerObject::isSpriteBased>("isSpriteBased")
        .field<&StateChangerObject::arrayOfSpritesToChangeWith>("arrayOfSpritesToChangeWith")
        .field<&StateChangerObject::arrayOfAnimatioinClips>("arrayOfAnimatioinClips")
        .field<&StateChangerObject::tappingSound>("tappingSound")
        .field<&StateChangerObject::touchCount>("touchCount")
        .method<&StateChangerObject::Press>("Press");
}

void registerDraggedProps(engine::TypeRegistry& r) {
    r.add<HingeMachinesObjects>("HingeMachinesObjects")
        .field<&HingeMachinesObjects::IK_CCD>("IK_CCD")
        .field<&HingeMachinesObjects::focusPoint>("focusPoint");

    // HandOut is the public entry to a press, so calling it by name leaves the pan lock alone.
    // currentIndexToActive comes from SavableGenerator and sets the copy at which handing out
    // begins.
    r.add<ObjectGenerator>("ObjectGenerator")
        .field<&ObjectGenerator::arrayOfObjectsHolding>("arrayOfObjectsHolding")
        .field<&ObjectGenerator::isObjectToHideAutoAtStart>("isObjectToHideAutoAtStart")
        .field<&ObjectGenerator::currentIndexToActive>("currentIndexToActive")
        .field<&ObjectGenerator::instantiationPoint>("instantiationPoint")
        .field<&ObjectGenerator::isGenerateInfinite>("isGenerateInfinite")
        .field<&ObjectGenerator::isObjectPickWhenClick>("isObjectPickWhenClick")
        .field<&ObjectGenerator::tappingSound>("tappingSound")
        .method<&ObjectGenerator::HandOut>("HandOut");
}

void registerReactions(engine::TypeRegistry& r) {
    r.add<InteractableEventHandler>("InteractableEventHandler")
        .field<&InteractableEventHandler::rotationAngle>("rotationAngle")
        .field<&InteractableEventHandler::grainPS>("grainPS")
        .field<&InteractableEventHandler::soundToPlay>("soundToPlay")
        .method<&InteractableEventHandler::StartEffect>("StartEffect")
        .method<&InteractableEventHandler::EndEffect>("EndEffect");

    r.add<AeroplanePartHandler>("AeroplanePartHandler")
        .field<&AeroplanePartHandler::grainPS>("grainPS")
        .method<&AeroplanePartHandler::StartEffect>("StartEffect");

    // TurnparticlesOn has no fields to fill in, and its StartEffect needs no registered name: the
    // subscription made by ObjectPlacedReaction on enabling calls it.
    r.add<TurnparticlesOn>("TurnparticlesOn");
    r.add<Unfolded>("Unfolded");
}

}  // namespace

void registerPropTypes(engine::TypeRegistry& r) {
    registerTappedProps(r);
    registerDraggedProps(r);
    registerReactions(r);
}

}  // namespace lantern
