// UI widgets: screen-space canvases and the images, buttons and texts on them.
//
// A canvas lays out a reference resolution (1200 × 800 units by default)
// scaled uniformly to fit the camera's viewport and centred in it, so with
// the game's 1.5 aspect one canvas unit is viewport width / 1200 pixels.
// A widget belongs to the nearest canvas on its object or above it. Its
// position is its transform's position relative to the canvas object, in
// canvas units with the origin at the canvas's bottom-left corner (for a
// direct child of the canvas: its local position); `size` is in canvas units
// times the scale relative to the canvas, and `pivot` (fractions of the size)
// is the point that sits on the position. Rotation is ignored.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/base/math.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/type_registry.h"

namespace engine {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1200, 800};
    // Canvases draw by this order, then hierarchy order; a higher one is on top.
    int sortingOrder = 0;

    // A canvas coming or going changes which canvas widgets belong to.
    void engineAttach() override;
    void engineDetach() override;
};

// Where a canvas lands on the screen: screen = origin + canvas × scale.
struct CanvasMapping {
    Vec2 origin;
    float scale = 1;
    ScreenRect toScreen(const ScreenRect& canvasRect) const;
    Vec2 toCanvas(Vec2 screen) const;
};
CanvasMapping canvasMapping(const ScreenRect& viewport, Vec2 referenceResolution);

class Widget : public Component {
  public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    // Whether the widget takes pointer hits (blocks the world and wins presses).
    bool raycastTarget = true;

    // The nearest canvas on this object or above it, or nullptr.
    Canvas* canvas() const;
    // The widget's rectangle in its canvas's units.
    virtual ScreenRect canvasRect() const;

    // Widgets are listed with the world's UI system while they exist, so its
    // hit tests never walk the scene.
    void engineAttach() override;
    void engineDetach() override;

  private:
    friend class UiSystem;
    std::size_t uiSlot_ = 0;  // index in the UI system's list while attached
};

// A number kept within 0 to 1 however it is set, scene files included.
class UnitInterval {
  public:
    UnitInterval(float v = 1) { set(v); }  // NOLINT: implicit by design
    float value() const { return v_; }
    void set(float v);

  private:
    float v_ = 1;
};

template <>
struct FieldTraits<UnitInterval> {
    static std::string read(UnitInterval& v, const FieldValue& j, const FieldContext&);
    static void write(const UnitInterval& v, FieldOut out) { out.number(v.value()); }
    static void remap(UnitInterval&, const IdRemap&) {}
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

template <>
struct EnumNames<ImageType> {
    static constexpr std::string_view names[] = {"Simple", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical"};
};

// A picture on the canvas. A filled image shows only the first fillAmount of
// its rectangle: from the left (Horizontal) or from the bottom (Vertical).
class Image : public Widget {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    UnitInterval fill;  // "fillAmount" in scene files

    float fillAmount() const { return fill.value(); }
    // Clamped to 0..1; NaN counts as 0.
    void setFillAmount(float amount) { fill.set(amount); }
    // The part of canvasRect() that is shown.
    ScreenRect shownCanvasRect() const;
};

// Tweens the image's colour from whatever it is when the tween starts; the
// image is the tween's target (see tweenColor for sprite renderers).
TweenHandle tweenColor(Image& image, Color to, float duration);

// A bound operation called on click: `method` on every component of `target`
// that has it. An object argument reaches the operation as the object's
// path (operations take no object; they find it by that path).
struct ButtonBinding {
    Ref<GameObject> target;
    std::string method;
    MethodArg argument;
    Ref<GameObject> objectArgument;
};

template <>
struct FieldTraits<ButtonBinding> {
    // {"target": "path", "method": "name", "argument": 3 | 1.5 | true | "text" | {"object":
    // "path"}}
    static std::string read(ButtonBinding& v, const FieldValue& j, const FieldContext& ctx);
    static void write(const ButtonBinding& v, FieldOut out);
    static void remap(ButtonBinding& v, const IdRemap& m);
};

// A press target. A click is a press and a release on the same button while
// it is interactable (UiSystem). A button whose size is (0, 0) takes the
// rectangle of the Image on its object.
class Button : public Widget {
  public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // What a click does: the bound operations in order, then the listeners in
    // the order they were added. Checks nothing; UiSystem decides whether a
    // press was a click.
    void click();

    ScreenRect canvasRect() const override;

  private:
    std::vector<std::function<void()>> listeners_;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// Text inside the widget's rectangle; fontSize is in canvas units. Texts take
// no pointer hits unless raycastTarget is switched on.
class Text : public Widget {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 14;
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
