// Input as components read it: the touch list, the primary pointer, the back
// key and the UI queries. The first touch is also reported as the primary
// pointer button (down in the frame it began, up in the frame it ended).
#pragma once

#include <vector>

#include "platform/input/frame_input.h"

namespace engine {

// What the UI answers about the pointer; the UI system provides it, so input
// needs to know nothing of widgets.
class PointerUiQueries {
  public:
    // Whether an active, enabled widget that takes hits covers the point.
    virtual bool isOverElement(Vec2 screen) const = 0;
    // Whether a button is held down (pressed and not yet released).
    virtual bool hasSelection() const = 0;

  protected:
    ~PointerUiQueries() = default;
};

class Input {
  public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void beginFrame(const FrameInput& frame);

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    bool pointerDown() const { return pointerDown_; }  // pressed this frame
    bool pointerHeld() const { return pointerHeld_; }  // down this frame (pressed or held)
    bool pointerUp() const { return pointerUp_; }      // released this frame
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool backPressed() const { return backPressed_; }

    // Whether the pointer is over an active UI element that takes pointer hits.
    bool isPointerOverUi() const { return ui_ && ui_->isOverElement(pointerPosition_); }
    // Whether a UI element is selected (a button is held down).
    bool anyUiSelected() const { return ui_ && ui_->hasSelection(); }
    // Where the two queries above are answered (the world's UI system).
    void setUiQueries(const PointerUiQueries* ui) { ui_ = ui; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

  private:
    const PointerUiQueries* ui_ = nullptr;
    std::vector<Touch> touches_;
    bool pointerDown_ = false;
    bool pointerHeld_ = false;
    bool pointerUp_ = false;
    Vec2 pointerPosition_;
    bool backPressed_ = false;
    int screenWidth_ = 1200;
    int screenHeight_ = 800;
};

}  // namespace engine
