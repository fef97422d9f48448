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

#include <cstdint>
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

    // Widgets and canvases join and leave (their engine hooks call these).
    void add(Widget& widget);
    void remove(Widget& widget);
    void canvasesChanged() { ++membership_; }

  private:
    struct Placed {
        Widget* widget;
        Canvas* canvas;
        int hierarchyIndex;
        int canvasIndex;
        CanvasMapping mapping;
        ScreenRect screenRect() const { return mapping.toScreen(widget->canvasRect()); }
    };
    // Every listed widget with its canvas, in hierarchy order (ranks among
    // the widgets and canvases only). Kept while no widget or canvas joins or
    // leaves and nothing is re-parented or reordered.
    struct Ranked {
        Widget* widget;
        Canvas* canvas;
        int rank;
        int canvasRank;
    };
    const std::vector<Ranked>& ranked() const;
    // Active, enabled widgets on active, enabled canvases, back to front.
    std::vector<Placed> placedWidgets() const;
    void handlePointer(const FrameInput& frame);

    World& world_;
    Ref<Button> selected_;
    std::vector<Widget*> widgets_;
    std::uint64_t membership_ = 0;  // counts joins and leaves
    mutable std::vector<Ranked> ranked_;
    mutable std::uint64_t rankedMembership_ = ~std::uint64_t{0};
    mutable std::uint64_t rankedHierarchy_ = ~std::uint64_t{0};
};

// "Canvas", "Image", "Button", "Text".
void registerUiTypes(TypeRegistry& r);

}  // namespace engine
