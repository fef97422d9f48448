/*
 * Looks up registered types and their members, calls named operations on an object's components,
 * and converts configured values to and from C++ fields. Readers return an empty string on success
 * and otherwise a message describing the bad value. They parse into temporaries and assign the
 * target only once the whole value is accepted, so a failed read leaves the field as it was.
 * Writers produce forms that the matching readers accept.
 */
#include "platform/scene/type_registry.h"

#include "platform/scene/world.h"

namespace engine {

// The pointer refers into the `fields` vector, so registering another field on this type can
// invalidate it.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n)
            return &m;
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name)
            return t.get();
    return nullptr;
}

// Matches the exact type only: a component whose own class is not registered is not found through
// a registered base class.
const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

int TypeRegistry::invoke(GameObject& object, std::string_view method, const MethodArg& arg) const {
    int called = 0;
    // An operation may add or destroy components, which would upset a loop over the live list. Ids
    // are collected first and each is looked up again just before its call, so components added
    // meanwhile are not called and those gone or marked destroyed are skipped.
    std::vector<std::uint64_t> ids;
    for (auto& c : object.components())
        ids.push_back(c->id());
    for (auto id : ids) {
        Component* c = object.world().component(id);
        if (!c || c->destroyed())
            continue;
        const TypeInfo* info = of(*c);
        if (!info)
            continue;
        // The call returns false when the argument does not suit the operation's parameter, and
        // such a component is not counted.
        if (const MethodInfo* m = info->findMethod(method); m && m->call(*c, arg))
            ++called;
    }
    return called;
}

std::string FieldTraits<std::string>::read(std::string& v, const FieldValue& j,
                                           const FieldContext&) {
    if (!j.isText())
        return "expected a text, got " + j.describe();
    v = j.asText();
    return {};
}

namespace {
// May have filled part of `out` when it fails at a later item, so callers pass a scratch array and
// copy from it only on success.
std::string readFloats(float* out, std::size_t n, const FieldValue& j, const char* what) {
    if (!j.isList() || j.size() != n)
        return std::string("expected ") + what + ", got " + j.describe();
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].isNumber())
            return std::string("expected ") + what + ", got " + j.describe();
        out[i] = j[i].asFloat();
    }
    return {};
}

void writeFloats(const float* v, std::size_t n, FieldOut out) {
    out.list();
    for (std::size_t i = 0; i < n; ++i)
        out.append().number(v[i]);
}
}  // namespace

std::string FieldTraits<Vec2>::read(Vec2& v, const FieldValue& j, const FieldContext&) {
    float f[2];
    auto err = readFloats(f, 2, j, "[x, y]");
    if (err.empty())
        v = {f[0], f[1]};
    return err;
}

void FieldTraits<Vec2>::write(const Vec2& v, FieldOut out) {
    const float f[2] = {v.x, v.y};
    writeFloats(f, 2, out);
}

std::string FieldTraits<Vec3>::read(Vec3& v, const FieldValue& j, const FieldContext&) {
    float f[3] = {0, 0, 0};
    // Two numbers are accepted for flat positions; z is then set to 0 rather than keeping its
    // earlier value.
    if (j.isList() && j.size() == 2) {
        auto err = readFloats(f, 2, j, "[x, y] or [x, y, z]");
        if (err.empty())
            v = {f[0], f[1], 0};
        return err;
    }
    auto err = readFloats(f, 3, j, "[x, y] or [x, y, z]");
    if (err.empty())
        v = {f[0], f[1], f[2]};
    return err;
}

void FieldTraits<Vec3>::write(const Vec3& v, FieldOut out) {
    const float f[3] = {v.x, v.y, v.z};
    writeFloats(f, 3, out);
}

std::string FieldTraits<Color>::read(Color& v, const FieldValue& j, const FieldContext&) {
    float f[4] = {1, 1, 1, 1};
    if (j.isText()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.asText();
        // The digits are checked up front because std::stoi throws on text that is not a number
        // and would quietly stop at a bad second digit.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Each pass takes two hex digits: "#ff8000" gives 1, 128/255 (about 0.502) and 0. With
            // seven characters the loop ends after three passes, so alpha keeps its initial 1.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i)
                f[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
            v = {f[0], f[1], f[2], f[3]};
            return {};
        }
        return "expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + j.describe();
    }
    if (j.isList() && j.size() == 3) {
        auto err = readFloats(f, 3, j, "[r, g, b] or [r, g, b, a]");
        if (err.empty())
            v = {f[0], f[1], f[2], 1};
        return err;
    }
    auto err = readFloats(f, 4, j, "[r, g, b] or [r, g, b, a]");
    if (err.empty())
        v = {f[0], f[1], f[2], f[3]};
    return err;
}

void FieldTraits<Color>::write(const Color& v, FieldOut out) {
    const float f[4] = {v.r, v.g, v.b, v.a};
    writeFloats(f, 4, out);
}

namespace {

// One layer of a layer set: its name or its number.
std::string readLayer(const FieldValue& j, int& layer) {
    if (j.isText()) {
        layer = Layers::nameToLayer(j.asText());
        if (layer < 0)
            return "no layer named " + j.describe() + " (layers: " + Layers::namedLayers() + ")";
        return {};
    }
    if (j.isInteger() && j.asInteger() >= 0 && j.asInteger() < Layers::kCount) {
        layer = static_cast<int>(j.asInteger());
        return {};
    }
    return "expected a layer name or a number from 0 to 31, got " + j.describe();
}

}  // namespace

std::string FieldTraits<LayerSet>::read(LayerSet& v, const FieldValue& j, const FieldContext&) {
    // A bare number is a whole mask, while a number inside a list is a layer index: 3 means layers
    // 0 and 1, but [3] means layer 3 alone.
    if (j.isInteger()) {
        const long long n = j.asInteger();
        // The range spans both signed and unsigned 32-bit spellings, so -1 and 4294967295 both
        // select every layer.
        if (n < -2147483648LL || n > 0xFFFFFFFFLL)
            return "a layer mask is a 32-bit number, got " + j.describe();
        v = static_cast<LayerMask>(n);
        return {};
    }
    if (j.isText()) {
        int layer = 0;
        std::string err = readLayer(j, layer);
        if (err.empty())
            v = LayerMask{1} << layer;
        return err;
    }
    if (!j.isList())
        return "expected layer names (a list), one name or a mask number, got " + j.describe();
    // An empty list gives an empty mask, and a layer listed twice has no further effect.
    LayerMask mask = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        int layer = 0;
        if (std::string err = readLayer(j[i], layer); !err.empty())
            return "item " + std::to_string(i) + ": " + err;
        mask |= LayerMask{1} << layer;
    }
    v = mask;
    return {};
}

void FieldTraits<LayerSet>::write(const LayerSet& v, FieldOut out) {
    out.list();
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if (!(v.mask & (LayerMask{1} << layer)))
            continue;
        // A layer without a name is written as its index, which reads back correctly because the
        // output is always a list.
        const std::string name = Layers::layerToName(layer);
        if (name.empty())
            out.append().integer(layer);
        else
            out.append().text(name);
    }
}

// A null value succeeds with `*found` left null, so callers must check the returned message to
// tell "no reference" from a failed lookup.
std::string readObjectRef(const FieldValue& j, const FieldContext& ctx, GameObject** found) {
    *found = nullptr;
    if (j.isNull())
        return {};
    if (!j.isText())
        return "expected an object path or null, got " + j.describe();
    std::string path = j.asText();
    // When `findObject` is set its answer is final; the world is searched only when there is no
    // such function.
    GameObject* o =
        ctx.findObject ? ctx.findObject(path) : (ctx.world ? ctx.world->findPath(path) : nullptr);
    if (!o)
        return "no object \"" + path + "\"";
    *found = o;
    return {};
}

void writeObjectRef(const GameObject* object, FieldOut out) {
    if (object)
        out.text(ObjectStore::pathOf(*object));
    else
        out.null();
}

}  // namespace engine
