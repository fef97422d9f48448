/*
 * Expresses the current outfit as a number of presses counted from the outfit held at start().
 * current() and count() read the character if there is one, otherwise the garment. Press() moves
 * the index and the look together and then calls refresh(), which derives touchCount from the
 * index instead of counting up.
 */
#include "characters/saved_outfit.h"

#include "characters/character_manager.h"
#include "characters/cloth_attacher_objects.h"
#include "characters/cloth_item.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

int SavedOutfit::current() const {
    if (auto* c = gameObject().getComponent<CharacterManager>())
        return c->currentDressNumber;
    if (auto* item = gameObject().getComponent<ClothItem>())
        return item->currentIndexHolding;
    return 0;
}

int SavedOutfit::count() const {
    if (auto* c = gameObject().getComponent<CharacterManager>())
        return static_cast<int>(c->arrayOfDress.size());
    if (auto* item = gameObject().getComponent<ClothItem>())
        return item->outfitCount();
    return 0;
}

void SavedOutfit::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<CharacterManager>() && !gameObject().getComponent<ClothItem>())
        check.problem("needs a CharacterManager or a piece of clothing on its object");
}

void SavedOutfit::start() {
    startIndex_ = current();
    started_ = true;
    refresh();
}

void SavedOutfit::refresh() {
    const int n = count();
    // Before start() there is no starting index to count from, so the count stays 0.
    if (!started_ || n <= 0) {
        touchCount = 0;
        return;
    }
    // Adding n keeps the result from going negative: with 4 outfits, start 3 and current 1, -2
    // becomes 2, the presses 3 to 0 to 1.
    touchCount = ((current() - startIndex_) % n + n) % n;
}

void SavedOutfit::Press() {
    const int n = count();
    if (n <= 0)
        return;
    const int next = (current() + 1) % n;
    if (auto* c = gameObject().getComponent<CharacterManager>()) {
        c->currentDressNumber = next;
        c->ChangeMyDressTo(next);
    } else if (auto* item = gameObject().getComponent<ClothItem>()) {
        // Asked before the index changes, because showsUnfolded() compares the sprite with the
        // look at the current index.
        const bool unfolded = item->showsUnfolded();
        item->currentIndexHolding = next;
        if (unfolded)
            item->showUnfolded();
        else
            item->showFolded();
        if (dynamic_cast<ClothAttacherObjects*>(item))
            item->refitCollider();
    }
    refresh();
}

}  // namespace lantern
