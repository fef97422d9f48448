// The height-sorting order of a resting prop: lower in the room draws in front.
#pragma once

namespace lantern {

// |trunc(maxHeightFromCenter × 100) − trunc(y × 100)|, each product cut toward
// zero before the subtraction. Saturates at the int range and treats NaN as 0,
// so a prop thrown far off the room still gets a defined order.
int heightOrder(float maxHeightFromCenter, float y);

}  // namespace lantern
