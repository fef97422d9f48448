/*
 * Sets the drawing order of the tub's front and water every frame from whether the tub's point has
 * a child.
 */
#include "activities/bathroom/tub_handling.h"

#include "platform/scene/world.h"

namespace lantern {

void TubHandling::checkSetup(engine::SetupCheck& check) const {
    if (transform().childCount() == 0)
        check.problem("needs a first child: the point a bather or a toy is put on");
    activity::requireNamed<engine::SpriteRenderer>(check, world(), "Tub Front", "SpriteRenderer",
                                                   "the tub's front, drawn over a bather");
    activity::requireNamed<engine::SpriteRenderer>(check, world(), "Water", "SpriteRenderer",
                                                   "the water in the tub");
}

void TubHandling::update() {
    // A null point counts as free. With one bather on the point the front gets 9, without one 5;
    // the water stays at 4.
    const engine::Transform* point = transform().child(0);
    const bool taken = point && point->childCount() >= 1;
    if (engine::SpriteRenderer* front = front_.get(world()))
        front->sortingOrder = taken ? kFrontOverBather : kFrontEmpty;
    if (engine::SpriteRenderer* water = water_.get(world()))
        water->sortingOrder = kWaterOrder;
}

}  // namespace lantern
