/*
 * Copies one frame's input into the state that the getters report until the next call.
 */
#include "platform/input/input.h"

namespace engine {

void Input::beginFrame(const FrameInput& frame) {
    touches_ = frame.touches;
    backPressed_ = frame.backPressed;
    screenWidth_ = frame.screenWidth;
    screenHeight_ = frame.screenHeight;
    pointerDown_ = pointerUp_ = pointerHeld_ = false;
    // Without a touch, all three flags stay false and pointerPosition_ keeps its last value.
    if (!touches_.empty()) {
        const Touch& t = touches_.front();
        pointerPosition_ = t.position;
        pointerDown_ = t.phase == TouchPhase::Began;
        pointerUp_ = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        pointerHeld_ = !pointerUp_;
    }
}

}  // namespace engine
