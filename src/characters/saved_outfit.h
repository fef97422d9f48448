// Lets the room saver keep which outfit a character wears, or which outfit a
// piece of clothing stands for, across leaving the room and coming back.
//
// The save record has no place for outfits, but it keeps the tap count of
// multi-state props and replays that many presses when the room comes back.
// This component is such a prop on a character (or a cloth item): a press
// moves it on to its next outfit, and its count is how many presses lead
// from the outfit it started the room in to the one it has now. List it in
// the saver's arrayOfStateChangerObjects.
#pragma once

#include "core/savable.h"

namespace lantern {

class CharacterManager;
class ClothItem;

class SavedOutfit : public SavableStateChanger {
  public:
    // The next outfit (after the last, the first), with the look that goes
    // with it; the count follows.
    void Press() override;
    // Takes the count from the outfit worn now.
    void refresh();

    // After the character or item beside it has found its outfit.
    int executionOrder() const override { return 50; }
    void start() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    int current() const;
    int count() const;

    int startIndex_ = 0;
    bool started_ = false;
};

}  // namespace lantern
