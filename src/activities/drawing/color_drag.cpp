/*
 * Copies the pointer's world point to this object while pressed; curPosition is refreshed even
 * with the pointer up.
 */
#include "activities/drawing/color_drag.h"

#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"

namespace lantern {

void ColorDrag::update() {
    curPosition = world().physics().pointerWorldPoint();
    if (world().input().pointerHeld() || world().input().pointerDown())
        transform().setPosition(curPosition);
}

}  // namespace lantern
