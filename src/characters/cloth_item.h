// What the two kinds of clothes share: the outfit index an item stands for,
// its folded looks, the dressing swap, hanging at a point, falling to the
// nearest ground and the collider refit. ClothAttacherObjects and
// ClothAttacherObjectsCustom build their own drop resolution from these.
//
// Outfit index i of an item's looks shows outfit i of every character it can
// dress (the characters' arrayOfDress).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/interactable.h"
#include "core/placing_object_data.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/handle.h"

namespace lantern {

class CharacterManager;

class ClothItem : public Interactable {
  public:
    std::vector<std::shared_ptr<const engine::Sprite>> arrayOfFoldedTextures;
    int currentIndexHolding = 0;
    std::string targetObjectTag = "Character";

    // Nearest ground object of the whole scene, a slide there, then height
    // sorting.
    virtual void GoToGround() = 0;

    // The unfolded looks, by outfit index.
    virtual const std::vector<std::shared_ptr<const engine::Sprite>>& unfoldedLooks() const = 0;
    // Number of outfits the item knows looks for.
    int outfitCount() const { return static_cast<int>(arrayOfFoldedTextures.size()); }
    // Shows the folded or unfolded look of the current outfit index.
    void showFolded();
    void showUnfolded();
    bool showsUnfolded() const;
    // Replaces the box collider by one that fits the sprite shown now.
    void refitCollider();

    void start() override;
    void takeHeldLook() override;
    void checkSetup(engine::SetupCheck& check) const override;

  protected:
    // The swap: the character takes the item's outfit, the item becomes the
    // character's former one (and the caller shows it folded). False, with a
    // log line, when the character has no such outfit.
    bool dress(CharacterManager& character);
    // How the two kinds hang at a point.
    struct Hanging {
        bool unfold = false;    // show the unfolded look
        bool tellArea = false;  // the area raises its placed event on arrival
    };
    // Every listed entry of `c` in turn: an area without points takes the
    // item as it is (by the overlap) or as it slides down to it (by the ray);
    // an area with a free point has it hung there. False when no entry took it.
    bool tryArea(engine::Collider2D& c, PlacingObjectData& area, bool ray, Hanging how);
    // The nearest object tagged "Ground" in the scene, or nullptr (logged,
    // and the item goes back to its start).
    engine::Transform* nearestGroundObject();
    void slideToGround(const engine::Transform& ground);
    void restoreSortingBeforePickup();
    // Index of the listed area entry that is `c`, from `from`, or -1.
    int listedEntry(const engine::Collider2D& c, std::size_t from) const;

    engine::Ref<engine::SpriteRenderer> mySpriteRenderer;

  private:
    void hangAtPoint(PlacingObjectData& area, int k, bool tellArea);
    void consumeAndAnimate(PlacingObjectData& area);
    void attachToArea(PlacingObjectData& area);
    void show(const std::vector<std::shared_ptr<const engine::Sprite>>& looks);
    bool heldFromKnown_ = false;
    std::string heldFromLayer_;
    int heldFromOrder_ = 0;
};

// Records a change of a character's or item's outfit with its saved outfit,
// if it has one (saved_outfit.h).
void noteOutfitChanged(engine::GameObject& object);

}  // namespace lantern
