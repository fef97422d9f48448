/*
 * Binds the character module's component classes, with chosen fields and methods, to the text
 * names used for them in scene files. Each class is added to the registry through a builder, and
 * props finish by taking over the entries of Interactable, which therefore has to be registered
 * earlier. A second function clears the static state of the classes here that have a reset for it.
 */
#include "characters/character_types.h"

#include "characters/attacher_objects.h"
#include "characters/camera_controller.h"
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/cloth_attacher_objects.h"
#include "characters/cloth_attacher_objects_custom.h"
#include "characters/saved_outfit.h"
#include "characters/thread_renderer.h"
#include "core/pan_lock.h"
#include "platform/scene/type_registry.h"

namespace lantern {

namespace {

// Holds the entries that both cloth classes share under the same names, so a change here reaches
// both. T must have all four members, or the instantiation does not compile.
template <class T>
void clothFields(engine::TypeBuilder<T>& b) {
    // The extra "template" keyword is required because the builder's type depends on T; without it
    // the compiler would read the "<" as a comparison.
    b.template field<&T::arrayOfFoldedTextures>("arrayOfFoldedTextures")
        .template field<&T::currentIndexHolding>("currentIndexHolding")
        .template field<&T::targetObjectTag>("targetObjectTag")
        .template method<&T::GoToGround>("GoToGround");
}

}  // namespace

// The quoted names are what data refers to. Renaming a C++ member is caught by the compiler, while
// changing a string silently parts it from the scenes and clips that use the old one.
void registerCharacterTypes(engine::TypeRegistry& r) {
    r.add<CameraController>("CameraController");

    // The pointers name CharacterManager itself because DetectNearestGround and the world sorting
    // hide base versions of the same name. The two hand sorting strings are also compared in
    // clipsMoveHands, so they must change together. arrayOfBodyParts has no entry here; start
    // rebuilds it from the hierarchy.
    r.add<CharacterManager>("CharacterManager")
        .field<&CharacterManager::isInCharacterBar>("isInCharacterBar")
        .field<&CharacterManager::arrayOfDress>("arrayOfDress")
        .field<&CharacterManager::currentDressNumber>("currentDressNumber")
        .field<&CharacterManager::AutoGetParts>("AutoGetParts")
        .field<&CharacterManager::arrayOfHands>("arrayOfHands")
        .method<&CharacterManager::InteractedWith>("InteractedWith")
        .method<&CharacterManager::DetectNearestGround>("DetectNearestGround")
        .method<&CharacterManager::ChangeMySortingOrderAccordingToWorld>(
            "ChangeMySortingOrderAccordingToWorld")
        .method<&CharacterManager::GetActiveDressNumber>("GetActiveDressNumber")
        .method<&CharacterManager::ChangeMyDressTo>("ChangeMyDressTo")
        .method<&CharacterManager::ChangeLeftHandSorting>("ChangeLeftHandSorting")
        .method<&CharacterManager::ChangeRightHandSorting>("ChangeRightHandSorting")
        .method<&CharacterManager::ResetMyAnimatorEventValues>("ResetMyAnimatorEventValues")
        .base<Interactable>(r);

    // No base call here: unlike the props, the shelf is registered without Interactable's entries.
    r.add<CharacterBarController>("CharacterBarController")
        .field<&CharacterBarController::isScrollingOff>("isScrollingOff")
        .field<&CharacterBarController::isCharacterPanelOpen>("isCharacterPanelOpen")
        .field<&CharacterBarController::isAutoGetStandingPoints>("isAutoGetStandingPoints")
        .field<&CharacterBarController::arrayOfStandingPoints>("arrayOfStandingPoints")
        .field<&CharacterBarController::CharacterScalingUpFactor>("CharacterScalingUpFactor")
        .field<&CharacterBarController::CharacterScalingDownFactor>("CharacterScalingDownFactor")
        .field<&CharacterBarController::MakeScalingUpFactor_CharacterScale>(
            "MakeScalingUpFactor_CharacterScale")
        .field<&CharacterBarController::characterPanelTransform>("characterPanelTransform")
        .field<&CharacterBarController::ButtonYPositionWithHiddenPanel>(
            "ButtonYPositionWithHiddenPanel")
        .field<&CharacterBarController::ButtonYPositionWithShowingPanel>(
            "ButtonYPositionWithShowingPanel")
        .method<&CharacterBarController::OpenPanel>("OpenPanel")
        .method<&CharacterBarController::ClosePanel>("ClosePanel")
        .method<&CharacterBarController::PanelButtonFunction>("PanelButtonFunction")
        .method<&CharacterBarController::CalculatePositionsData>("CalculatePositionsData");

    // The builder is kept in a variable so that it can be handed to clothFields between the
    // class's own entries.
    auto plain = r.add<ClothAttacherObjects>("ClothAttacherObjects");
    plain.field<&ClothAttacherObjects::arrayOfUnFoldedTextures>("arrayOfUnFoldedTextures");
    clothFields(plain);
    plain.method<&ClothAttacherObjects::InteractedWith>("InteractedWith").base<Interactable>(r);

    // The unfolded textures stay outside clothFields because the two classes spell that member
    // differently, here with a small "u" in "unFolded". The registered strings follow the same
    // spellings, so they are not interchangeable.
    auto variant = r.add<ClothAttacherObjectsCustom>("ClothAttacherObjectsCustom");
    variant.field<&ClothAttacherObjectsCustom::arrayOfunFoldedTextures>("arrayOfunFoldedTextures");
    clothFields(variant);
    variant.method<&ClothAttacherObjectsCustom::InteractedWith>("InteractedWith")
        .method<&ClothAttacherObjectsCustom::open>("open")
        .base<Interactable>(r);

    // The thread's end points and look are set as data, while ResetAttacherObject is exposed so
    // that it can be called by name.
    r.add<AttacherObjects>("AttacherObjects")
        .field<&AttacherObjects::startingStaticPoint>("startingStaticPoint")
        .field<&AttacherObjects::endingMovingPoint>("endingMovingPoint")
        .field<&AttacherObjects::ThreadTemplate>("ThreadTemplate")
        .field<&AttacherObjects::threadMaterial>("threadMaterial")
        .field<&AttacherObjects::threadColor>("threadColor")
        .field<&AttacherObjects::threadWidth>("threadWidth")
        .method<&AttacherObjects::InteractedWith>("InteractedWith")
        .method<&AttacherObjects::ResetAttacherObject>("ResetAttacherObject")
        .base<Interactable>(r);

    r.add<ThreadRenderer>("ThreadRenderer")
        .field<&ThreadRenderer::arrayOfThreadPoints>("arrayOfThreadPoints")
        .field<&ThreadRenderer::ropeLength>("ropeLength");

    // Press is the sole entry, so no field of this type is bound to a name here.
    r.add<SavedOutfit>("SavedOutfit").method<&SavedOutfit::Press>("Press");

    // The panner's `stop` is the pan lock itself.
    r.classWide<&PanLock::stop>("CameraController", "stop");
}

// Static members outlive the objects of a scene, so values from one run would otherwise carry over
// into the next. A class that gains such state needs its own call here.
void resetCharacterClassWideState() {
    CameraController::resetClassWideState();
    CharacterBarController::resetClassWideState();
    AttacherObjects::resetClassWideState();
}

}  // namespace lantern
