// A picture over the whole screen whose alpha moves a little every time the
// overlay is drawn: scenes open fully covered and clear in 1 / FadingSpeed
// seconds; the loading screen turns it round to cover the screen again before
// it leaves.
#pragma once

#include <memory>

#include "platform/render/render.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/setup_check.h"

namespace lantern {

class ScreenFader : public engine::Component {
  public:
    static constexpr int kFadeIn = -1;
    static constexpr int kFadeOut = 1;

    // --- configured ------------------------------------------------------
    std::shared_ptr<const engine::Sprite> FadingTexture;
    float FadingSpeed = 0.8f;  // alpha per second

    // --- working -----------------------------------------------------------
    float a = 1;
    // In front of every other overlay drawing (lower is nearer).
    int Depth = -1000;
    int FadingDirection = kFadeIn;

    static inline engine::Ref<ScreenFader> instance;
    static void resetClassWideState() { instance = {}; }

    // Available to animation events: -1 fades in, +1 fades out.
    void sceneLoaded(int direction) { FadingDirection = direction; }

    void checkSetup(engine::SetupCheck& check) const override;
    void awake() override;
    void onDestroy() override;

  private:
    void draw(engine::OverlayPainter& painter);
    int overlay_ = 0;
};

}  // namespace lantern
