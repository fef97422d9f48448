// A tapped prop that steps through a list of looks with every press: the
// next sprite, or the next animation, wrapping round after the last. It
// reacts to the engine's press and release on its own 2D collider and holds
// the camera still while pressed.
#pragma once

#include <memory>
#include <vector>

#include "core/pressed_prop.h"
#include "core/savable.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/handle.h"

namespace lantern {

class StateChangerObject : public PressedProp<SavableStateChanger> {
  public:
    // --- configured ------------------------------------------------------
    bool isSpriteBased = false;
    std::vector<std::shared_ptr<const engine::Sprite>> arrayOfSpritesToChangeWith;
    std::vector<std::shared_ptr<const engine::AnimationClip>> arrayOfAnimatioinClips;
    std::shared_ptr<const engine::AudioClip> tappingSound;
    // touchCount (SavableStateChanger): the look the next press shows.

    // A full press (sound included) without the pan lock: a tap takes the
    // lock around it, a restore's replay leaves it as it was.
    void Press() override;

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;

  protected:
    void pressed() override { Press(); }

  private:
    void prepare();
    int lookCount() const;

    engine::Ref<engine::SpriteRenderer> mySpriteRenderer;
    engine::Ref<engine::Animator> myAnimator;
    bool prepared_ = false;
    bool reportedNoLooks_ = false;
};

}  // namespace lantern
