#include "shell/screen_fader.h"

#include <algorithm>

#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace lantern {

void ScreenFader::checkSetup(engine::SetupCheck& check) const {
    if (!FadingTexture)
        check.field("FadingTexture", "is empty");
}

void ScreenFader::awake() {
    instance = this;
    // The render system runs the hook only while this component is active
    // and enabled, and drops it when the component goes.
    overlay_ = world().render().addOverlay(id(), [this](engine::OverlayPainter& p) { draw(p); });
}

void ScreenFader::onDestroy() {
    world().render().removeOverlay(overlay_);
}

void ScreenFader::draw(engine::OverlayPainter& painter) {
    const float step =
        static_cast<float>(FadingDirection) * FadingSpeed * world().time().deltaTime();
    a = std::clamp(a + step, 0.0f, 1.0f);
    engine::Color c = painter.color();
    c.a = a;
    painter.setColor(c);
    painter.setDepth(Depth);
    painter.drawSprite({0, 0, static_cast<float>(painter.screenWidth()),
                        static_cast<float>(painter.screenHeight())},
                       FadingTexture);
}

}  // namespace lantern
