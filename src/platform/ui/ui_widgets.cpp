#include "platform/ui/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/tween_manager.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

// --- canvas ------------------------------------------------------------------

ScreenRect CanvasMapping::toScreen(const ScreenRect& r) const {
    return {origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
}

Vec2 CanvasMapping::toCanvas(Vec2 screen) const {
    if (scale == 0)
        return {};
    return {(screen.x - origin.x) / scale, (screen.y - origin.y) / scale};
}

CanvasMapping canvasMapping(const ScreenRect& viewport, Vec2 reference) {
    if (!(reference.x > 0) || !(reference.y > 0))
        reference = {1200, 800};
    CanvasMapping m;
    m.scale = std::min(viewport.width / reference.x, viewport.height / reference.y);
    m.origin = {viewport.x + (viewport.width - reference.x * m.scale) / 2,
                viewport.y + (viewport.height - reference.y * m.scale) / 2};
    return m;
}

// --- widgets -----------------------------------------------------------------

Canvas* Widget::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

ScreenRect Widget::canvasRect() const {
    const Vec3 pos = transform().position(), scale = transform().lossyScale();
    Vec3 local = pos;
    Vec3 canvasScale{1, 1, 1};
    if (const Canvas* c = canvas()) {
        local = c->transform().inverseTransformPoint(pos);
        canvasScale = c->transform().lossyScale();
    }
    auto ratio = [](float a, float b) { return b == 0 ? a : a / b; };
    float w = size.x * ratio(scale.x, canvasScale.x);
    float h = size.y * ratio(scale.y, canvasScale.y);
    ScreenRect r{local.x - pivot.x * w, local.y - pivot.y * h, w, h};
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
    v_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

std::string FieldTraits<UnitInterval>::read(UnitInterval& v, const Json& j, const FieldContext&) {
    if (!j.is_number())
        return "expected a number from 0 to 1, got " + describeJson(j);
    v.set(j.get<float>());
    return {};
}

ScreenRect Image::shownCanvasRect() const {
    ScreenRect r = canvasRect();
    if (type != ImageType::Filled)
        return r;
    if (fillMethod == FillMethod::Horizontal)
        r.width *= fillAmount();
    else
        r.height *= fillAmount();
    return r;
}

TweenHandle tweenColor(Image& image, Color to, float duration) {
    Ref<Image> ref(image);
    return image.world().tweens().colorTween(
        image, [ref] { return ref ? ref->color : Color{}; }, to, duration,
        [ref](Color c) {
            if (ref)
                ref->color = c;
        });
}

ScreenRect Button::canvasRect() const {
    if (size.x == 0 && size.y == 0)
        if (const Image* img = gameObject().getComponent<Image>())
            return img->canvasRect();
    return Widget::canvasRect();
}

void Button::click() {
    World& w = world();
    // Bound operations and listeners may change the lists (or destroy the
    // button); work on copies taken before the first call.
    const std::vector<ButtonBinding> bindings = onClick;
    const auto listeners = listeners_;
    const std::string name = gameObject().name();
    for (const ButtonBinding& b : bindings) {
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
    for (const auto& fn : listeners)
        if (fn)
            fn();
}

// --- button bindings in scene files -------------------------------------------

std::string FieldTraits<ButtonBinding>::read(ButtonBinding& v, const Json& j,
                                             const FieldContext& ctx) {
    if (!j.is_object())
        return "expected {\"target\": ..., \"method\": ...}, got " + describeJson(j);
    ButtonBinding out;
    if (auto it = j.find("target"); it != j.end()) {
        std::string err = FieldTraits<Ref<GameObject>>::read(out.target, *it, ctx);
        if (!err.empty())
            return "target: " + err;
    }
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        return "expected an operation name in \"method\"";
    out.method = method->get<std::string>();
    if (auto it = j.find("argument"); it != j.end()) {
        const Json& a = *it;
        if (a.is_null()) {
            out.argument = std::monostate{};
        } else if (a.is_boolean()) {
            out.argument = a.get<bool>();
        } else if (a.is_number_integer()) {
            out.argument = a.get<int>();
        } else if (a.is_number()) {
            out.argument = a.get<float>();
        } else if (a.is_string()) {
            out.argument = a.get<std::string>();
        } else if (a.is_object() && a.contains("object")) {
            std::string err =
                FieldTraits<Ref<GameObject>>::read(out.objectArgument, a["object"], ctx);
            if (!err.empty())
                return "argument: " + err;
            if (out.objectArgument.id() == 0)
                return "argument: no object named " + describeJson(a["object"]);
        } else {
            return "argument: expected a number, true/false, a text or {\"object\": ...}, got " +
                   describeJson(a);
        }
    }
    v = std::move(out);
    return {};
}

Json FieldTraits<ButtonBinding>::write(const ButtonBinding& v) {
    Json j = Json::object();
    j["target"] = FieldTraits<Ref<GameObject>>::write(v.target);
    j["method"] = v.method;
    if (v.objectArgument.id() != 0) {
        j["argument"] = {{"object", FieldTraits<Ref<GameObject>>::write(v.objectArgument)}};
    } else if (auto* i = std::get_if<int>(&v.argument)) {
        j["argument"] = *i;
    } else if (auto* f = std::get_if<float>(&v.argument)) {
        j["argument"] = *f;
    } else if (auto* b = std::get_if<bool>(&v.argument)) {
        j["argument"] = *b;
    } else if (auto* s = std::get_if<std::string>(&v.argument)) {
        j["argument"] = *s;
    }
    return j;
}

void FieldTraits<ButtonBinding>::remap(ButtonBinding& v, const IdRemap& m) {
    FieldTraits<Ref<GameObject>>::remap(v.target, m);
    FieldTraits<Ref<GameObject>>::remap(v.objectArgument, m);
}

}  // namespace engine
