// What the host (desktop window, headless script, test) pushes into one frame.
//
// Nothing inside the engine reads a clock or a device: the frame delta, the
// touches and the keys all arrive here, which is what makes headless runs
// repeatable to the byte.
#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // screen pixels, origin at the bottom-left corner
};

struct FrameInput {
    float deltaTime = 1.0f / 60.0f;           // unscaled seconds since the previous frame
    std::vector<Touch> touches;               // index order is stable while fingers stay down
    bool backPressed = false;                 // Escape / the Android back key, this frame
    std::vector<std::string> clickedButtons;  // UI buttons clicked by name (scripts)
    int screenWidth = 1200;
    int screenHeight = 800;
};

}  // namespace engine
