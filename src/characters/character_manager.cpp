/*
 * Keeps a character's rig state in step with where the character is: on the shelf, held, or in the
 * room. Start fills the hand slots, the list of placement areas and the outfit number that later
 * calls read, and the per-frame update switches a character that has left the shelf to its in-room
 * state. Outfit changes and arm sorting work on objects the rig already has and log a message when
 * one is absent. Pickup stores one layer and one order, from which a failed drop later puts the
 * sorting back.
 */
#include "characters/character_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "characters/character_bar_controller.h"
#include "core/item_mover.h"
#include "platform/anim/animator.h"
#include "platform/render/rig.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

// Indexed by side, 0 left and 1 right, the same order as the slots of arrayOfHands. The bone is a
// landmark: the hand is its first child.
constexpr const char* kHandBones[2] = {"LeftArm_3", "RightArm_3"};
// Same side order as kHandBones; the two sorting events pick their arm by this index.
constexpr const char* kArmMeshes[2] = {"LeftArm_2", "RightArm_2"};

// Depth first, the root included, active objects only (as the start walks).
engine::Transform* findActiveNamed(engine::Transform& t, const std::string& name) {
    // An inactive object ends the search for its whole branch, so a matching bone below it is not
    // found.
    if (!t.gameObject().activeInHierarchy())
        return nullptr;
    if (t.gameObject().name() == name)
        return &t;
    // Children are tried in order and the first hit is returned, so with two bones of the same
    // name the earlier one in the hierarchy wins.
    for (engine::Transform* c : t.children())
        if (engine::Transform* hit = findActiveNamed(*c, name))
            return hit;
    return nullptr;
}

// The same walk without the active test, so arm meshes are found even while they are switched off.
engine::Transform* findNamed(engine::Transform& t, const std::string& name) {
    if (t.gameObject().name() == name)
        return &t;
    for (engine::Transform* c : t.children())
        if (engine::Transform* hit = findNamed(*c, name))
            return hit;
    return nullptr;
}

// Tells checkSetup whether the arm meshes are needed at all. The strings must match the method
// names that the clips' events carry.
bool clipsMoveHands(const engine::GameObject& o) {
    const auto* animator = o.getComponent<engine::Animator>();
    if (!animator)
        return false;
    for (const auto& clip : animator->animationClips())
        if (clip)
            for (const engine::AnimationEvent& e : clip->events)
                if (e.function == "ChangeLeftHandSorting" || e.function == "ChangeRightHandSorting")
                    return true;
    return false;
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------

void CharacterManager::awake() {
    // Replaces the base creation step: the configured originalScale and
    // originalPosition stay as they are.
    gameObject().setLayer(engine::Layers::nameToLayer("InteractableObject"));
}

void CharacterManager::start() {
    Interactable::start();
    // Guarantees that both slots exist before they are written by index below, whatever number was
    // configured. Entries already in the first two slots are kept.
    arrayOfHands.resize(2);
    // A side whose bone is missing or childless keeps its configured hand. Only the bone has to be
    // active; the hand below it is taken without that test, so a hidden hand is still found.
    if (AutoGetParts)
        for (int side = 0; side < 2; ++side)
            if (engine::Transform* bone = findActiveNamed(transform(), kHandBones[side]))
                if (bone->childCount() > 0)
                    arrayOfHands[std::size_t(side)] = bone->child(0);
    // Emptied first, so the list holds just what this search finds and no area twice.
    arrayOfBodyParts.clear();
    for (PlacingObjectData* area : gameObject().getComponentsInChildren<PlacingObjectData>(false))
        arrayOfBodyParts.emplace_back(area);
    GetActiveDressNumber();
}

// The held character is left alone because its drop clears the flag itself. With no shelf in the
// scene standsOnShelf is false, so a character still flagged as being on the shelf enters the room
// on its first update when not held.
void CharacterManager::update() {
    // A character found off the shelf while its flags say it stands there
    // (a room put back from its save file restores places, not hands or
    // body parts) takes its in-scene state.
    if (!isInCharacterBar || ItemMover::selectedItem.get() == &gameObject() || standsOnShelf())
        return;
    enterScene();
}

// Clearing the flag makes update return early from the next frame on, so this runs once per
// departure from the shelf.
void CharacterManager::enterScene() {
    isInCharacterBar = false;
    setHandsShown(true);
    setOwnAreaEnabled(true);
    // The shelf switched off the colliders of its characters' body parts; a
    // drop into the room switches them on again, and so does coming back here.
    for (auto& part : arrayOfBodyParts)
        if (PlacingObjectData* area = part.get())
            if (engine::Collider2D* c = area->myCollider2D.get())
                c->setEnabled(true);
}

// Reports problems and changes nothing. A fault on one side moves on to the other side, so a
// single pass names everything that is missing.
void CharacterManager::checkSetup(engine::SetupCheck& check) const {
    engine::Transform& root = gameObject().transform();
    if (arrayOfHands.size() != 2)
        check.field("arrayOfHands", "needs exactly 2 slots (left hand, right hand), has " +
                                        std::to_string(arrayOfHands.size()));
    for (int side = 0; side < 2; ++side) {
        const engine::Transform* hand = nullptr;
        if (AutoGetParts) {
            // Uses the same active-only search as start, so a bone that start would miss is
            // reported here too.
            const engine::Transform* bone = findActiveNamed(root, kHandBones[side]);
            if (!bone) {
                check.problem(std::string("needs a bone named \"") + kHandBones[side] +
                              "\" (AutoGetParts finds the hands by it)");
                continue;
            }
            if (bone->childCount() == 0) {
                check.problem(std::string("bone \"") + kHandBones[side] +
                              "\" needs the hand as its first child");
                continue;
            }
            hand = bone->child(0);
        } else if (std::size_t(side) < arrayOfHands.size()) {
            // With too few slots the hand stays null and nothing more is said, as the slot count
            // was already reported above.
            hand = arrayOfHands[std::size_t(side)].get();
            if (!hand) {
                check.field("arrayOfHands", "item " + std::to_string(side) + " is empty");
                continue;
            }
        }
        if (hand && hand->childCount() == 0)
            check.problem("hand \"" + hand->gameObject().name() +
                          "\" needs a hold point as its first child");
    }
    for (std::size_t i = 0; i < arrayOfDress.size(); ++i)
        if (!arrayOfDress[i])
            check.field("arrayOfDress", "item " + std::to_string(i) + " is empty");
    // A character whose clips carry neither event passes without arm meshes. If the "SpriteMeshes"
    // child itself is missing, both arms are reported.
    if (clipsMoveHands(gameObject())) {
        engine::Transform* meshes = root.find(engine::Rig::kMeshesObject);
        for (const char* arm : kArmMeshes) {
            engine::Transform* t = meshes ? findNamed(*meshes, arm) : nullptr;
            if (!t || !t->gameObject().getComponent<engine::SkinnedSpriteMesh>())
                check.problem(std::string("its clips move the hands, so it needs a skinned "
                                          "sprite mesh \"") +
                              arm + "\" under the child \"SpriteMeshes\"");
        }
    }
    if (!world().findObjectOfType<CharacterBarController>(true))
        check.problem("the scene has characters but no character shelf (CharacterBarController)");
}

// --- outfits -------------------------------------------------------------------

void CharacterManager::GetActiveDressNumber() {
    // The last active outfit wins: with outfits 0 and 2 active the number becomes 2. With none
    // active the number keeps its earlier value. Testing activeSelf means an inactive parent does
    // not hide the choice.
    for (std::size_t i = 0; i < arrayOfDress.size(); ++i)
        if (const engine::GameObject* dress = arrayOfDress[i].get(); dress && dress->activeSelf())
            currentDressNumber = static_cast<int>(i);
}

void CharacterManager::ChangeMyDressTo(int index) {
    // The sign is tested before the cast, and the range before the slot is read. Everything is
    // checked before any outfit is hidden, so a bad index cannot leave the character undressed.
    if (index < 0 || static_cast<std::size_t>(index) >= arrayOfDress.size() ||
        !arrayOfDress[std::size_t(index)]) {
        world().log(world().pathOf(gameObject()) + ": has no outfit " + std::to_string(index) +
                    "; its clothes stay as they are");
        return;
    }
    // Empty slots elsewhere in the list are skipped; the requested one is known to be filled.
    for (auto& dress : arrayOfDress)
        if (engine::GameObject* d = dress.get())
            d->setActive(false);
    arrayOfDress[std::size_t(index)]->setActive(true);
}

// --- hands ---------------------------------------------------------------------

engine::Transform* CharacterManager::hand(int slot) const {
    // Null covers both a slot number out of range and an empty slot, so callers need one test.
    return slot >= 0 && std::size_t(slot) < arrayOfHands.size()
               ? arrayOfHands[std::size_t(slot)].get()
               : nullptr;
}

void CharacterManager::setHandsShown(bool shown) {
    for (int side = 0; side < 2; ++side)
        if (engine::Transform* h = hand(side))
            h->gameObject().setActive(shown);
}

void CharacterManager::setOwnAreaEnabled(bool enabled) {
    if (auto* own = gameObject().getComponent<PlacingObjectData>())
        own->setEnabled(enabled);
}

// Just the direct parent counts; an object nested deeper under a standing point is not on the
// shelf by this test. Returning early on a null parent also keeps an empty entry in the points
// list from matching a character without a parent.
bool CharacterManager::standsOnShelf() const {
    const CharacterBarController* shelf = CharacterBarController::instance.get();
    const engine::Transform* parent = transform().parent();
    if (!shelf || !parent)
        return false;
    for (const auto& point : shelf->arrayOfStandingPoints)
        if (point.get() == parent)
            return true;
    return false;
}

void CharacterManager::ChangeLeftHandSorting(int orderNumber) {
    handSorting(kArmMeshes[0], orderNumber);
}

void CharacterManager::ChangeRightHandSorting(int orderNumber) {
    handSorting(kArmMeshes[1], orderNumber);
}

void CharacterManager::ResetMyAnimatorEventValues() {
    stopAnimationEvent = false;
}

void CharacterManager::handSorting(const char* mesh, int orderNumber) {
    if (stopAnimationEvent)
        return;
    // The latch closes before the mesh is looked up, so a missing mesh is logged once and then not
    // again until ResetMyAnimatorEventValues.
    stopAnimationEvent = true;
    engine::Transform* meshes = transform().find(engine::Rig::kMeshesObject);
    engine::Transform* arm = meshes ? findNamed(*meshes, mesh) : nullptr;
    auto* renderer = arm ? arm->gameObject().getComponent<engine::SkinnedSpriteMesh>() : nullptr;
    if (!renderer) {
        world().log(world().pathOf(gameObject()) + ": no skinned sprite mesh \"" + mesh +
                    "\" under \"SpriteMeshes\" to sort");
        return;
    }
    // With orders running from 40 to 55, a 1 gives 56 and any other number gives 39. The sum is
    // done in 64 bits because one step past the int limits would overflow.
    const std::int64_t order = orderNumber == 1 ? std::int64_t{GetHighestSortingOrder()} + 1
                                                : std::int64_t{GetLowesetSortingOrder()} - 1;
    // At the limit the clamp makes the arm share the extreme order instead of wrapping round to
    // the opposite end.
    renderer->sortingOrder = static_cast<int>(std::clamp<std::int64_t>(
        order, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// --- pickup ----------------------------------------------------------------------

void CharacterManager::takeHeldLook() {
    // Called before the drag moves the renderers into "Drag_Layer".
    heldFromKnown_ = false;
    // The first sprite or skinned mesh found stands for the whole character's layer; other
    // renderer kinds are passed over.
    for (auto* r : gameObject().getComponentsInChildren<engine::Renderer>(false))
        if (dynamic_cast<engine::SpriteRenderer*>(r) ||
            dynamic_cast<engine::SkinnedSpriteMesh*>(r)) {
            heldFromLayer_ = r->sortingLayerName;
            heldFromKnown_ = true;
            break;
        }
    // One number is enough because restoring shifts all orders together: 10, 12 and 15 are
    // remembered as 10, and the gaps survive the drag.
    heldFromOrder_ = GetLowesetSortingOrder();
}

// Reached from ResetMyCharacter when the second drop fails as well. If pickup found no sprite or
// skinned mesh, there is no known layer and the sorting stays as it is.
void CharacterManager::restoreSortingBeforePickup() {
    if (heldFromKnown_)
        ChangeMySortingOrderAccordingToPlace(heldFromOrder_, heldFromLayer_);
}

}  // namespace lantern
