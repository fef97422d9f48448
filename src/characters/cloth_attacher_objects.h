// A piece of clothing for a character's outfit. It lies folded and unfolds
// while the child drags it. Dropped onto a character in the room it dresses
// the character in the outfit it stands for and becomes the folded outfit
// the character wore before, which falls to the nearest ground; onto a
// placement area it hangs there unfolded; elsewhere it folds on the ground
// under it or below it, or goes back to where it started. A character on the
// shelf is never dressed: the item goes back to its start.
#pragma once

#include <memory>
#include <vector>

#include "characters/cloth_item.h"

namespace lantern {

class ClothAttacherObjects : public ClothItem {
  public:
    std::vector<std::shared_ptr<const engine::Sprite>> arrayOfUnFoldedTextures;

    void InteractedWith() override;
    void GoToGround() override;
    // Picked up: unfolds, and the collider is refitted to the unfolded look.
    void takeHeldLook() override;
    const std::vector<std::shared_ptr<const engine::Sprite>>& unfoldedLooks() const override {
        return arrayOfUnFoldedTextures;
    }

  private:
    // As the base's: stand where it lies when on ground, else fall to the
    // nearest ground strip below; its start when none is within reach.
    void DetectNearestGround(bool onGround) { Interactable::DetectNearestGround(onGround); }
};

}  // namespace lantern
