/*
 * Computes where canvases and widgets land, runs a button's click, and reads and writes button
 * bindings for scene files. Geometry goes in two stages: canvasRect() gives a rectangle in canvas
 * units, and the mapping from canvasMapping() turns canvas units into screen units and back.
 * Canvases and widgets report to the world's UI system as they attach and detach, which keeps its
 * widget list and cached ranking current. A binding is stored as references plus a plain argument,
 * and click() resolves the references at the moment of the click.
 */
#include "platform/ui/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/tween_manager.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace engine {

// --- canvas ------------------------------------------------------------------

ScreenRect CanvasMapping::toScreen(const ScreenRect& r) const {
    return {origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
}

Vec2 CanvasMapping::toCanvas(Vec2 screen) const {
    // A viewport without width or height gives scale 0, and dividing by it would yield infinities
    // or NaN.
    if (scale == 0)
        return {};
    return {(screen.x - origin.x) / scale, (screen.y - origin.y) / scale};
}

CanvasMapping canvasMapping(const ScreenRect& viewport, Vec2 reference) {
    // Written as a negated test so that NaN also falls back to the default; one bad side replaces
    // both.
    if (!(reference.x > 0) || !(reference.y > 0))
        reference = {1200, 800};
    CanvasMapping m;
    // The smaller ratio lets the whole reference area fit, and the origin splits the leftover
    // space evenly. A 1920 × 1080 viewport with reference 1200 × 800 gives min(1.6, 1.35) = 1.35,
    // so the canvas is 1620 wide with 150 free on either side.
    m.scale = std::min(viewport.width / reference.x, viewport.height / reference.y);
    m.origin = {viewport.x + (viewport.width - reference.x * m.scale) / 2,
                viewport.y + (viewport.height - reference.y * m.scale) / 2};
    return m;
}

void Canvas::engineAttach() {
    world().ui().canvasesChanged();
}

void Canvas::engineDetach() {
    world().ui().canvasesChanged();
}

// --- widgets -----------------------------------------------------------------

void Widget::engineAttach() {
    world().ui().add(*this);
}

void Widget::engineDetach() {
    world().ui().remove(*this);
}

// Looked up on each call rather than stored, so re-parenting a widget leaves nothing stale here.
Canvas* Widget::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

ScreenRect Widget::canvasRect() const {
    const Vec3 pos = transform().position(), scale = transform().lossyScale();
    Vec3 local = pos;
    Vec3 canvasScale{1, 1, 1};
    // Measuring from the canvas cancels its own position and scale, so moving a canvas object does
    // not shift its widgets. Without a canvas, the world position and scale are used as they are.
    if (const Canvas* c = canvas()) {
        local = c->transform().inverseTransformPoint(pos);
        canvasScale = c->transform().lossyScale();
    }
    // A canvas scaled to zero on an axis leaves the widget's own scale undivided instead of
    // dividing by zero.
    auto ratio = [](float a, float b) { return b == 0 ? a : a / b; };
    float w = size.x * ratio(scale.x, canvasScale.x);
    float h = size.y * ratio(scale.y, canvasScale.y);
    ScreenRect r{local.x - pivot.x * w, local.y - pivot.y * h, w, h};
    // Hit tests and drawing get a corner at the low edge and a size that is not negative. With
    // local x 600, pivot 0.5 and width -100, x starts at 650 and becomes 550, with width 100.
    if (r.width < 0) {  // mirrored by a negative scale
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

void UnitInterval::set(float v) {
    // NaN is caught first because std::clamp would pass it through.
    v_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

std::string FieldTraits<UnitInterval>::read(UnitInterval& v, const FieldValue& j,
                                            const FieldContext&) {
    // Only a non-number is an error; a number out of range is clamped, so 1.5 reads as 1.
    if (!j.isNumber())
        return "expected a number from 0 to 1, got " + j.describe();
    v.set(j.asFloat());
    return {};
}

ScreenRect Image::shownCanvasRect() const {
    ScreenRect r = canvasRect();
    if (type != ImageType::Filled)
        return r;
    // Only one side shrinks and the corner stays put: a width of 200 filled to 0.25 shows the left
    // 50.
    if (fillMethod == FillMethod::Horizontal)
        r.width *= fillAmount();
    else
        r.height *= fillAmount();
    return r;
}

TweenHandle tweenColor(Image& image, Color to, float duration) {
    // The tween can outlast the image, so both callbacks hold a Ref and check it on each call; a
    // plain reference would dangle.
    Ref<Image> ref(image);
    return image.world().tweens().colorTween(
        image, [ref] { return ref ? ref->color : Color{}; }, to, duration,
        [ref](Color c) {
            if (ref)
                ref->color = c;
        });
}

ScreenRect Button::canvasRect() const {
    // Uses the image's full rectangle, so a partly filled image does not shrink the press area.
    // Both sides must be 0; without an Image the button keeps its own empty rectangle.
    if (size.x == 0 && size.y == 0)
        if (const Image* img = gameObject().getComponent<Image>())
            return img->canvasRect();
    return Widget::canvasRect();
}

void Button::click() {
    // Fetched before any call, because the button may be gone by the time a later binding or
    // listener runs. A binding that fails is logged and skipped, and the rest still run.
    World& w = world();
    // Bound operations and listeners may change the lists (or destroy the
    // button); work on copies taken before the first call.
    const std::vector<ButtonBinding> bindings = onClick;
    const auto listeners = listeners_;
    const std::string name = gameObject().name();
    for (const ButtonBinding& b : bindings) {
        // Resolved inside the loop, so changes made by earlier bindings count.
        GameObject* target = b.target.get();
        if (!target) {
            w.log("Button \"" + name + "\": the target of \"" + b.method + "\" is missing");
            continue;
        }
        if (!w.types()) {
            w.log("Button \"" + name + "\": no component types known to call \"" + b.method + "\"");
            continue;
        }
        MethodArg arg = b.argument;
        // A non-zero id means an object was bound, and it then takes precedence over the plain
        // argument. Checking the id apart from get() tells "none bound" from "bound but gone".
        if (b.objectArgument.id() != 0) {
            GameObject* o = b.objectArgument.get();
            if (!o) {
                w.log("Button \"" + name + "\": the object passed to \"" + b.method +
                      "\" is missing");
                continue;
            }
            arg = w.pathOf(*o);
        }
        if (w.types()->invoke(*target, b.method, arg) == 0)
            w.log("Button \"" + name + "\": no operation \"" + b.method + "\" on \"" +
                  target->name() + "\" takes that argument");
    }
    // Calling an empty std::function would throw, so empty listeners are skipped.
    for (const auto& fn : listeners)
        if (fn)
            fn();
}

// --- button bindings in scene files -------------------------------------------

std::string FieldTraits<ButtonBinding>::read(ButtonBinding& v, const FieldValue& j,
                                             const FieldContext& ctx) {
    if (!j.isObject())
        return "expected {\"target\": ..., \"method\": ...}, got " + j.describe();
    // Filled aside and moved into v only at the end, so a failed read leaves v untouched.
    ButtonBinding out;
    // A binding without a target still loads; click() logs it as missing.
    if (j.has("target")) {
        std::string err = FieldTraits<Ref<GameObject>>::read(out.target, j["target"], ctx);
        if (!err.empty())
            return "target: " + err;
    }
    const FieldValue method = j["method"];
    if (!method.isText() || method.asText().empty())
        return "expected an operation name in \"method\"";
    out.method = method.asText();
    if (j.has("argument")) {
        const FieldValue a = j["argument"];
        if (a.isNull()) {
            out.argument = std::monostate{};
        } else if (a.isBool()) {
            out.argument = a.asBool();
        } else if (a.isInteger()) {
            // Tested before isNumber() so that whole numbers stay int while 1.5 becomes a float,
            // two types that write() also keeps apart.
            out.argument = static_cast<int>(a.asInteger());
        } else if (a.isNumber()) {
            out.argument = a.asFloat();
        } else if (a.isText()) {
            out.argument = a.asText();
        } else if (a.isObject() && a.has("object")) {
            std::string err =
                FieldTraits<Ref<GameObject>>::read(out.objectArgument, a["object"], ctx);
            if (!err.empty())
                return "argument: " + err;
            // Id 0 elsewhere means "no object argument", so an unresolved name must fail here or
            // click() would silently pass the plain argument instead.
            if (out.objectArgument.id() == 0)
                return "argument: no object named " + a["object"].describe();
        } else {
            return "argument: expected a number, true/false, a text or {\"object\": ...}, got " +
                   a.describe();
        }
    }
    v = std::move(out);
    return {};
}

void FieldTraits<ButtonBinding>::write(const ButtonBinding& v, FieldOut out) {
    out.object();
    FieldTraits<Ref<GameObject>>::write(v.target, out.member("target"));
    out.member("method").text(v.method);
    // Same precedence as click(): the object wins over the plain argument. An empty argument
    // matches no branch, so the key is left out.
    if (v.objectArgument.id() != 0) {
        FieldOut arg = out.member("argument");
        FieldTraits<Ref<GameObject>>::write(v.objectArgument, arg.member("object"));
    } else if (auto* i = std::get_if<int>(&v.argument)) {
        out.member("argument").integer(*i);
    } else if (auto* f = std::get_if<float>(&v.argument)) {
        out.member("argument").number(*f);
    } else if (auto* b = std::get_if<bool>(&v.argument)) {
        out.member("argument").boolean(*b);
    } else if (auto* s = std::get_if<std::string>(&v.argument)) {
        out.member("argument").text(*s);
    }
}

void FieldTraits<ButtonBinding>::remap(ButtonBinding& v, const IdRemap& m) {
    // Both references carry ids and must be remapped together; the method name and plain argument
    // hold none.
    FieldTraits<Ref<GameObject>>::remap(v.target, m);
    FieldTraits<Ref<GameObject>>::remap(v.objectArgument, m);
}

}  // namespace engine
