// The UI system: lays out canvases on the screen, sends presses to buttons
// and answers whether the pointer is over the UI.
//
// Pointer (the first touch), once per frame (frame step 4):
//   - press: the front-most widget under the pointer that takes hits wins;
//     the enabled, interactable button on it or above it becomes selected.
//     A widget in front that is not a button swallows the press.
//   - release over the same button, still interactable: the button clicks.
//     The selection ends with the release (or a cancelled touch) either way.
// So hasSelection() is true from the frame of the press up to, not including,
// the frame of the release. Front-most: canvases by sorting order, then
// hierarchy order; within a canvas, later in hierarchy order is on top.
// Then the frame's clickedButtons are clicked by exact object name or
// '/'-path; a missing, inactive or non-interactable button is logged and
// ignored.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/input/frame_input.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/scene/fwd.h"
#include "platform/scene/handle.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

class UiSystem final : public PointerUiQueries, public UiDrawSource {
  public:
    explicit UiSystem(World& world) : world_(world) {}
    void step(const FrameInput& frame);
    // Whether an active, enabled widget that takes hits covers the point.
    bool isOverElement(Vec2 screen) const override;
    // Whether a button is held down (pressed and not yet released).
    bool hasSelection() const override { return selected() != nullptr; }
    Button* selected() const;

    // The front-most active widget that takes hits at the point, or nullptr.
    Widget* hitTest(Vec2 screen) const;
    // The button a press at this point would select, or nullptr.
    Button* buttonAt(Vec2 screen) const;
    // Clicks the named button as a script would; false (and a log line) when
    // it is missing, inactive or not interactable.
    bool clickByName(std::string_view name);

    CanvasMapping mappingOf(const Canvas& canvas) const;
    ScreenRect screenRectOf(const Widget& widget) const;
    // Images and texts of every active canvas, back to front.
    std::vector<DrawItem> drawItems() const;
    void appendDrawItems(std::vector<DrawItem>& out) const override;

  private:
    struct Placed {
        Widget* widget;
        Canvas* canvas;
        int hierarchyIndex;
        CanvasMapping mapping;
        ScreenRect screenRect() const { return mapping.toScreen(widget->canvasRect()); }
    };
    // Active, enabled widgets on active, enabled canvases, back to front.
    std::vector<Placed> placedWidgets() const;
    void handlePointer(const FrameInput& frame);

    World& world_;
    Ref<Button> selected_;
};

// "Canvas", "Image", "Button", "Text".
void registerUiTypes(TypeRegistry& r);

}  // namespace engine
