// A character: a rigged figure the child drags like a prop, stands on the
// floor, seats on chairs, takes out of the character shelf and puts back,
// dresses with clothes and lets hold things in its hands.
//
// The rig the code relies on (load errors name what is missing):
//   - the root carries this component, a 2D collider, an animator and the tag
//     "Character"; it may carry a placement area of its own;
//   - bones "LeftArm_3" and "RightArm_3" whose first child is that side's hand
//     (or both hands configured in arrayOfHands), each hand's first child its
//     hold point;
//   - a child "SpriteMeshes" with the arm meshes "LeftArm_2" and "RightArm_2"
//     when the animator's clips move the hands in front of or behind the body.
// Its drop resolution (character_drop.cpp) prefers an area under its feet,
// then the ground it stands on, then the ground below, and otherwise goes back
// where the drag began; characters standing close together are sorted in
// depth among themselves. Decisions are written up in docs/characters.md.
#pragma once

#include <string>
#include <vector>

#include "core/interactable.h"
#include "core/placing_object_data.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class CharacterBarController;

class CharacterManager : public Interactable {
  public:
    // --- fields ------------------------------------------------------------
    bool isInCharacterBar = true;
    std::vector<engine::Ref<engine::GameObject>> arrayOfDress;
    int currentDressNumber = 0;
    bool AutoGetParts = false;
    // Slot 0 the left hand, slot 1 the right.
    std::vector<engine::Ref<engine::Transform>> arrayOfHands =
        std::vector<engine::Ref<engine::Transform>>(2);
    std::vector<engine::Ref<PlacingObjectData>> arrayOfBodyParts;

    // --- outfits and hands ---------------------------------------------------
    void GetActiveDressNumber();
    // Shows outfit `index` only; the caller sets currentDressNumber. An index
    // outside the list is logged and changes nothing.
    void ChangeMyDressTo(int index);
    // Animation events: 1 puts the arm in front of the whole character, any
    // other value behind it. One latch serves both: after one of them took
    // effect both wait for ResetMyAnimatorEventValues.
    void ChangeLeftHandSorting(int orderNumber);
    void ChangeRightHandSorting(int orderNumber);
    void ResetMyAnimatorEventValues();

    engine::Transform* hand(int slot) const;
    void setHandsShown(bool shown);
    // Enables or disables the placement area on the root, if there is one.
    void setOwnAreaEnabled(bool enabled);
    // Standing on one of the shelf's points (as its first child or not).
    bool standsOnShelf() const;

    // --- drop (character_drop.cpp) --------------------------------------------
    void InteractedWith() override;
    // These hide the base operations of the same name on purpose.
    void DetectNearestGround(bool onGround);
    void ChangeMySortingOrderAccordingToWorld();

    void takeHeldLook() override;
    void awake() override;
    void start() override;
    void update() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    bool tryArea(engine::Collider2D& c, PlacingObjectData& area, Flavour flavour) override;
    void placeAtPoint(PlacingObjectData& area, int k);
    void ResetMyCharacter();
    void restoreSortingBeforePickup();
    void handSorting(const char* mesh, int orderNumber);
    // ChangeMySortingOrderAccordingToPlace in one walk of the hierarchy: the
    // neighbour sorting moves many characters per drop.
    void placeInDepth(int lowest, const std::string& layer);
    void enterScene();

    bool stopRecursion = false;
    bool stopAnimationEvent = false;
    // The sorting the character had when it was last picked up.
    bool heldFromKnown_ = false;
    std::string heldFromLayer_;
    int heldFromOrder_ = 0;
};

}  // namespace lantern
