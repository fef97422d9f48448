/*
 * Watches the tap's particles and, while they play, starts a scale tween on the water each frame.
 */
#include "activities/bathroom/water_fill.h"

#include "platform/anim/tween_manager.h"
#include "platform/scene/world.h"

namespace lantern {

void WaterFill::checkSetup(engine::SetupCheck& check) const {
    activity::requireNamed<engine::ParticleSystem>(check, world(), "Tap particles",
                                                   "ParticleSystem", "the tap's running water");
    activity::requireNamed<engine::Transform>(check, world(), "Water", "Transform",
                                              "the water that rises in the tub");
}

void WaterFill::update() {
    engine::ParticleSystem* running = tapWater_.get(world());
    if (!running || !running->isPlaying())
        return;
    // The target is the fixed scale 1.63, not an added amount, so starting the tween again frame
    // after frame doesn't raise the final height.
    if (engine::Transform* water = water_.get(world()))
        world().tweens().scaleY(*water, kFullScaleY, kFillSeconds);
}

}  // namespace lantern
