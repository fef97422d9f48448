// The variant piece of clothing that dragging never unfolds: it unfolds when
// something calls open(), which the unfolding reaction of a placement area
// does once the item has been placed there. It dresses any character it is
// dropped on (shelf or not), tells an area when it has arrived at one of its
// points, and stays where it was dropped when it finds nothing at all.
#pragma once

#include <memory>
#include <vector>

#include "characters/cloth_item.h"

namespace lantern {

class ClothAttacherObjectsCustom : public ClothItem {
  public:
    // The lower-case u is the field's name in scene files.
    std::vector<std::shared_ptr<const engine::Sprite>> arrayOfunFoldedTextures;

    void InteractedWith() override;
    void GoToGround() override;
    void open();
    const std::vector<std::shared_ptr<const engine::Sprite>>& unfoldedLooks() const override {
        return arrayOfunFoldedTextures;
    }
};

}  // namespace lantern
