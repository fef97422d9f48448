/*
 * Steps a prop through its sprites or animation clips, one per press. Press does the whole job: it
 * makes sure the components are fetched, plays the sound, wraps the index, shows the look and
 * moves touchCount on. That count is also what a restore replays, so its meaning has to stay in
 * step with the saver.
 */
#include "core/state_changer_object.h"

#include "core/sound_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

void StateChangerObject::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::Collider2D>())
        check.problem("needs a 2D collider on its own object to be pressed");
    if (isSpriteBased) {
        if (arrayOfSpritesToChangeWith.empty())
            check.field("arrayOfSpritesToChangeWith", "is empty");
        if (!gameObject().getComponent<engine::SpriteRenderer>())
            check.problem("needs a SpriteRenderer on its own object to show its sprites");
    } else {
        if (arrayOfAnimatioinClips.empty())
            check.field("arrayOfAnimatioinClips", "is empty");
        if (!gameObject().getComponent<engine::Animator>())
            check.problem("needs an Animator on its own object to play its clips");
    }
}

void StateChangerObject::start() {
    prepare();
}

void StateChangerObject::prepare() {
    // Both start and Press come through here, so a press that arrives before start still finds its
    // renderer and animator.
    if (prepared_)
        return;
    prepared_ = true;
    mySpriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    myAnimator = gameObject().getComponent<engine::Animator>();
}

int StateChangerObject::lookCount() const {
    return static_cast<int>(isSpriteBased ? arrayOfSpritesToChangeWith.size()
                                          : arrayOfAnimatioinClips.size());
}

void StateChangerObject::Press() {
    prepare();
    // Played before the looks are counted, so a prop with an empty list still sounds.
    SoundManager::playEffect(world(), tappingSound);
    const int n = lookCount();
    if (n == 0) {
        if (!reportedNoLooks_)
            world().log(world().pathOf(gameObject()) + ": StateChangerObject has no looks");
        reportedNoLooks_ = true;
        return;
    }
    // With three looks, presses from 0 show 0, 1 and 2 and leave the count at 3. The fourth finds
    // 3 >= 3, shows look 0 and leaves 1.
    int i = touchCount;
    // A count below zero can only come from a damaged save; it starts over too.
    if (i >= n || i < 0) {
        i = 0;
        touchCount = 0;
    }
    const auto index = static_cast<std::size_t>(i);
    if (isSpriteBased) {
        if (engine::SpriteRenderer* r = mySpriteRenderer.get())
            r->setSprite(arrayOfSpritesToChangeWith[index]);
    } else if (engine::Animator* a = myAnimator.get(); a && arrayOfAnimatioinClips[index]) {
        a->play(arrayOfAnimatioinClips[index]->name);
    }
    // Stored unwrapped on purpose of the replay: after the last of three looks it is 3, and three
    // presses from 0 end on that look again, whereas a wrapped 0 would replay nothing. It advances
    // even when the renderer, animator or clip is absent.
    touchCount = i + 1;
}

}  // namespace lantern
