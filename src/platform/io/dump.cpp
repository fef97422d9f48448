/*
 * Writes the state of a world as JSON text, for reading or comparing. dumpWorld builds one Json
 * tree from the clock, the class-wide values, the objects that are not destroyed and the event
 * log; objectEntry adds the renderers and components of each object. writeDumpJson then turns the
 * finished tree into text with its own writer, which sets the layout and the number format.
 */
#include "platform/io/dump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/io/internal/dump_json.h"
#include "platform/json/internal/field_json.h"
#include "platform/render/line_renderer.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// __cxa_demangle returns memory from malloc, so the pointer is given std::free as its deleter. If
// demangling fails, the raw type name is returned.
std::string cppName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

// Prefers the registered name. A world without a registry, or a type it does not hold, falls back
// on the C++ name.
std::string typeName(const World& world, const Component& c) {
    if (const TypeRegistry* types = world.types())
        if (const TypeInfo* info = types->of(c))
            return info->name;
    return cppName(typeid(c));
}

Json vec(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}
Json colour(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}
Json spriteName(const std::shared_ptr<const Sprite>& s) {
    return s ? Json(s->name) : Json(nullptr);
}

// A renderer that is none of the three types tested here gets a null sprite and a default Color. A
// line also has a null sprite, and only its start colour is shown.
Json rendererEntry(const World& world, const Renderer& r) {
    Json sprite = nullptr;
    Color color;
    const auto* line = dynamic_cast<const LineRenderer*>(&r);
    if (auto* s = dynamic_cast<const SpriteRenderer*>(&r)) {
        sprite = spriteName(s->sprite);
        color = s->color;
    } else if (auto* m = dynamic_cast<const SkinnedSpriteMesh*>(&r)) {
        sprite = spriteName(m->sprite);
        color = m->color;
    } else if (line) {
        color = line->startColor;
    }
    Json e = Json::object();
    e["kind"] = typeName(world, r);
    e["sortingLayer"] = r.sortingLayerName;
    e["order"] = r.sortingOrder;
    e["sprite"] = sprite;
    e["color"] = colour(color);
    if (line) {
        // Where the line runs in the world, whichever space its points are in.
        Json points = Json::array();
        for (const Vec3& p : line->worldPositions())
            points.push_back(vec(p));
        e["points"] = std::move(points);
    }
    return e;
}

Json componentEntry(const World& world, const Component& c) {
    Json e = Json::object();
    e["type"] = typeName(world, c);
    e["enabled"] = c.enabled();
    Json fields = Json::object();
    const TypeRegistry* types = world.types();
    const TypeInfo* info = types ? types->of(c) : nullptr;
    // Indexing by the field name creates the slot that the write then fills. For an unregistered
    // type the loop is skipped and "fields" stays an empty object.
    if (info)
        for (const FieldInfo& f : info->fields)
            f.write(c, FieldJson::out(fields[f.name]));
    e["fields"] = std::move(fields);
    // The "state" key appears only for types that register state, so readers of the dump must
    // allow for its absence.
    if (info && !info->state.empty()) {
        Json state = Json::object();
        for (const StateInfo& s : info->state)
            s.write(c, FieldJson::out(state[s.name]));
        e["state"] = std::move(state);
    }
    return e;
}

Json objectEntry(const World& world, const GameObject& o) {
    const Transform& t = o.transform();
    Json e = Json::object();
    e["path"] = world.pathOf(o);
    e["name"] = o.name();
    e["tag"] = o.tag();
    // By name where the layer has one, as scene files write it.
    const std::string layer = Layers::layerToName(o.layer());
    e["layer"] = layer.empty() ? Json(o.layer()) : Json(layer);
    e["activeSelf"] = o.activeSelf();
    e["activeInHierarchy"] = o.activeInHierarchy();
    // A null parent marks an object at the root.
    e["parent"] = t.parent() ? Json(world.pathOf(t.parent()->gameObject())) : Json(nullptr);
    e["localPosition"] = vec(t.localPosition());
    e["position"] = vec(t.position());
    e["localRotation"] = vec(t.localEulerAngles());
    e["localScale"] = vec(t.localScale());
    Json renderers = Json::array();
    Json components = Json::array();
    for (const auto& c : o.components()) {
        if (c->destroyed())
            continue;
        // A renderer appears twice in the entry: here with its look, and below among the
        // components with its fields.
        if (auto* r = dynamic_cast<const Renderer*>(c.get()))
            renderers.push_back(rendererEntry(world, *r));
        components.push_back(componentEntry(world, *c));
    }
    e["renderers"] = std::move(renderers);
    e["components"] = std::move(components);
    return e;
}

void writeString(const std::string& s, std::string& out) {
    out += '"';
    // unsigned char keeps UTF-8 bytes above 0x7f from being negative; they would otherwise pass
    // the test for control characters and be escaped.
    for (unsigned char ch : s) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    out += '"';
}

bool isPlain(const Json& j) {
    return !j.is_object() && !j.is_array();
}

void write(const Json& j, std::string& out, int depth) {
    // Children are indented one level deeper than the closing bracket: at depth 0 they get two
    // spaces and the bracket none.
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    const std::string closePad(static_cast<std::size_t>(depth) * 2, ' ');
    switch (j.type()) {
        case Json::value_t::null:
            out += "null";
            break;
        case Json::value_t::boolean:
            out += j.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            out += std::to_string(j.get<std::int64_t>());
            break;
        // Kept apart from the signed case so that values above the signed 64-bit maximum print
        // correctly.
        case Json::value_t::number_unsigned:
            out += std::to_string(j.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            out += formatDumpNumber(j.get<double>());
            break;
        case Json::value_t::string:
            writeString(j.get_ref<const std::string&>(), out);
            break;
        case Json::value_t::array: {
            if (j.empty()) {
                out += "[]";
                break;
            }
            // An array stays on one line only if it holds no array or object. A position prints as
            // [1, 2, 3], while a list of points puts each point on its own line.
            bool inline_ = std::all_of(j.begin(), j.end(), isPlain);
            out += inline_ ? "[" : "[\n";
            bool first = true;
            for (const auto& v : j) {
                if (!first)
                    out += inline_ ? ", " : ",\n";
                first = false;
                if (!inline_)
                    out += pad;
                write(v, out, depth + 1);
            }
            if (inline_)
                out += "]";
            else
                out += "\n" + closePad + "]";
            break;
        }
        case Json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                break;
            }
            out += "{\n";
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first)
                    out += ",\n";
                first = false;
                out += pad;
                writeString(it.key(), out);
                out += ": ";
                write(it.value(), out, depth + 1);
            }
            out += "\n" + closePad + "}";
            break;
        }
        default:  // binary and discarded values never reach a dump
            out += "null";
    }
}

}  // namespace

// JSON has no notation for infinity or NaN, so these become null.
std::string formatDumpNumber(double v) {
    if (!std::isfinite(v))
        return "null";
    // Flattens tiny remainders of arithmetic, and also turns negative zero into "0" where the
    // format below would give "-0".
    if (std::fabs(v) < 1e-6)
        return "0";
    char buf[32];
    // Six significant digits hide the noise of floats widened to double: 0.1f prints as 0.1. Large
    // values lose digits, so 1234567.0 prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string writeDumpJson(const Json& j) {
    std::string out;
    write(j, out, 0);
    out += '\n';
    return out;
}

std::string dumpWorld(World& world, std::string_view sceneName) {
    Json root = Json::object();
    root["scene"] = std::string(sceneName);
    root["frame"] = world.time().frameCount();
    root["time"] = world.time().time();
    root["unscaledTime"] = world.time().unscaledTime();
    // The key is left out when there is no registry or it has no such values. Entries are grouped
    // by owner and then by name.
    if (const TypeRegistry* types = world.types(); types && !types->classWideValues().empty()) {
        Json classWide = Json::object();
        for (const ClassWideInfo& v : types->classWideValues())
            v.write(FieldJson::out(classWide[v.owner][v.name]));
        root["classWide"] = std::move(classWide);
    }
    Json objects = Json::array();
    // The walk can still meet objects marked as destroyed, so they are filtered here.
    world.forEachObject([&](GameObject& o) {
        if (!o.destroyed())
            objects.push_back(objectEntry(world, o));
    });
    root["objects"] = std::move(objects);
    Json events = Json::array();
    for (const LoggedEvent& ev : world.events().events()) {
        Json e = Json::object();
        e["time"] = ev.time;
        e["kind"] = ev.kind;
        e["text"] = ev.text;
        events.push_back(std::move(e));
    }
    root["events"] = std::move(events);
    return writeDumpJson(root);
}

}  // namespace engine
