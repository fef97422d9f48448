/*
 * Turns scene text into live objects in two halves. Parser checks the JSON and fills a
 * SceneDescription without touching a world; Builder then creates the described objects in a
 * World, sets their component fields and, if that went well, lets the components check their
 * setup. Building does not activate anything: activateScene has to follow with the returned roots,
 * as it does in loadSceneText. Both halves go on after an error to collect more, and neither hands
 * back a partial result: a failed parse clears the roots, and a failed build destroys the roots it
 * made.
 */
#include "platform/io/scene_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/quoting.h"
#include "platform/io/scene_manager.h"
#include "platform/json/internal/field_json.h"
#include "platform/render/rig.h"
#include "platform/scene/asset.h"
#include "platform/scene/layers.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// Enough to fix a file in one go without flooding the log.
constexpr std::size_t kMaxErrors = 50;

// Tests the type first, because reading a text or a list as a double would throw.
bool finite(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

// [x, y] or [x, y, z]; a missing z is `z`.
bool readVec3(const Json& j, float z, Vec3& out) {
    // `out` is written only on success, so a rejected value leaves the description's default in
    // place.
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        return false;
    for (auto& v : j)
        if (!finite(v))
            return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : z};
    return true;
}

// Error locations are only put together when there is an error to report:
// a clean file of a few thousand objects would otherwise spend a good part of
// its reading time on texts nobody sees.
class Parser {
  public:
    // Keeps references to all three arguments. parseScene passes out.file, which lives as long as
    // the description being filled.
    Parser(const std::string& file, const TypeRegistry& types, LoadErrors& errors)
        : file_(file), types_(types), errors_(errors) {}

    // Takes the component fields out of `doc` instead of copying them.
    void scene(Json& doc, SceneDescription& out) {
        // A scene without "objects" is valid and simply empty; only a wrong type or an unknown key
        // is an error.
        if (!doc.is_object()) {
            error("", "expected an object with \"objects\", got " + describeJson(doc));
            return;
        }
        for (auto& [key, value] : doc.items()) {
            if (key != "objects")
                error("", "unknown key " + inQuotes(key) + " (expected \"objects\")");
        }
        auto it = doc.find("objects");
        if (it == doc.end())
            return;
        if (!it->is_array()) {
            error("", "\"objects\" must be a list, got " + describeJson(*it));
            return;
        }
        objects(*it, "", out.roots);
    }

  private:
    void error(const std::string& where, const std::string& what) {
        // Messages past the limit are dropped, but parsing goes on. The result is still a failure,
        // since success means an empty list.
        if (errors_.size() < kMaxErrors)
            errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    static std::string at(const std::string& path) { return "object " + inQuotes(path); }

    // Each description is added first and filled in place. The reference stays valid during the
    // call because nested objects go into desc.children and not into this list.
    void objects(Json& list, const std::string& parentPath,
                 std::vector<SceneObjectDescription>& out) {
        out.reserve(out.size() + list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            SceneObjectDescription& desc = out.emplace_back();
            object(list[i], parentPath, i, desc);
        }
    }

    void object(Json& j, const std::string& parentPath, std::size_t index,
                SceneObjectDescription& desc) {
        // Builds the path that errors use. An object without a usable name is numbered from 1
        // among its siblings, so the second child of "Body" is reported as "Body/#2", and its own
        // children are still read under that path.
        const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
        std::string path;
        if (!j.is_object()) {
            error(at(prefix + "#" + std::to_string(index + 1)),
                  "expected an object, got " + describeJson(j));
            return;
        }
        auto name = j.find("name");
        if (name == j.end() || !name->is_string()) {
            path = prefix + "#" + std::to_string(index + 1);
            error(at(path), "needs a \"name\" text");
        } else {
            desc.name = name->get_ref<const std::string&>();
            path = prefix + desc.name;
        }
        for (auto& [key, value] : j.items()) {
            if (key == "name") {
                continue;
            } else if (key == "tag") {
                if (value.is_string())
                    desc.tag = value.get_ref<const std::string&>();
                else
                    error(at(path), "\"tag\" must be a text, got " + describeJson(value));
            } else if (key == "layer") {
                layer(value, path, desc);
            } else if (key == "active") {
                if (value.is_boolean())
                    desc.active = value.get<bool>();
                else
                    error(at(path), "\"active\" must be true or false, got " + describeJson(value));
            } else if (key == "transform") {
                transform(value, path, desc);
            } else if (key == "components") {
                components(value, path, desc);
            } else if (key == "rig") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty())
                    desc.rig = value.get_ref<const std::string&>();
                else
                    error(at(path), "\"rig\" must be a rig name, got " + describeJson(value));
            } else if (key == "children") {
                // Goes back through objects() with this object's path as the prefix, so messages
                // about a deep object show the full way to it.
                if (value.is_array())
                    objects(value, path, desc.children);
                else
                    error(at(path), "\"children\" must be a list, got " + describeJson(value));
            } else {
                error(at(path), "unknown key " + inQuotes(key));
            }
        }
    }

    // Accepts a name known to Layers or a number. An unknown name is an error instead of falling
    // back to the default layer.
    void layer(const Json& value, const std::string& path, SceneObjectDescription& desc) {
        if (value.is_string()) {
            int l = Layers::nameToLayer(value.get_ref<const std::string&>());
            if (l < 0)
                error(at(path), "unknown layer " + describeJson(value));
            else
                desc.layer = l;
        } else if (value.is_number_integer() && value.get<long long>() >= 0 &&
                   value.get<long long>() < Layers::kCount) {
            // The range was tested as long long before this narrowing, so a number too big for an
            // int is refused rather than cut down to some valid layer.
            desc.layer = value.get<int>();
        } else {
            error(at(path),
                  "\"layer\" must be a layer name or 0 to 31, got " + describeJson(value));
        }
    }

    void transform(const Json& t, const std::string& path, SceneObjectDescription& desc) {
        if (!t.is_object()) {
            error(at(path), "\"transform\" must be an object, got " + describeJson(t));
            return;
        }
        for (auto& [key, value] : t.items()) {
            auto field = [&] { return at(path) + ": transform " + inQuotes(key); };
            if (key == "position") {
                if (!readVec3(value, 0, desc.position))
                    error(field(), "expected [x, y] or [x, y, z], got " + describeJson(value));
            } else if (key == "rotation") {
                // A single number turns about z, so 90 becomes (0, 0, 90). The list form must have
                // exactly three numbers; the size is tested here because readVec3 would also take
                // two.
                if (finite(value)) {
                    desc.rotation = {0, 0, value.get<float>()};
                } else if (!value.is_array() || value.size() != 3 ||
                           !readVec3(value, 0, desc.rotation)) {
                    error(field(), "expected degrees about z or [x, y, z] degrees, got " +
                                       describeJson(value));
                }
            } else if (key == "scale") {
                // A missing z becomes 1 here but 0 for a position: [2, 3] as a scale reads as (2,
                // 3, 1).
                if (!readVec3(value, 1, desc.scale))
                    error(field(), "expected [x, y] or [x, y, z], got " + describeJson(value));
            } else {
                error(at(path), "unknown transform key " + inQuotes(key) +
                                    " (expected position, rotation, scale)");
            }
        }
    }

    // A component without a known type is reported and skipped, and the ones after it are still
    // checked.
    void components(Json& list, const std::string& path, SceneObjectDescription& desc) {
        if (!list.is_array()) {
            error(at(path), "\"components\" must be a list, got " + describeJson(list));
            return;
        }
        desc.components.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            Json& c = list[i];
            auto numbered = [&] { return at(path) + ": component #" + std::to_string(i + 1); };
            if (!c.is_object()) {
                error(numbered(), "expected an object, got " + describeJson(c));
                continue;
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                error(numbered(), "needs a \"type\" text");
                continue;
            }
            ComponentDescription cs;
            const std::string& typeName = type->get_ref<const std::string&>();
            cs.type = types_.find(typeName);
            if (!cs.type) {
                error(at(path) + ": component " + inQuotes(typeName), "unknown component type");
                continue;
            }
            // Counts the earlier components of the same type on this object. The second of two
            // gets index 1 and is labelled "#2" in messages, while the first carries no number.
            for (auto& made : desc.components)
                if (made.type == cs.type)
                    ++cs.sameTypeIndex;
            auto named = [&] {
                std::string where = at(path) + ": component " + inQuotes(typeName);
                if (cs.sameTypeIndex > 0)
                    where += " #" + std::to_string(cs.sameTypeIndex + 1);
                return where;
            };
            for (auto& [key, value] : c.items()) {
                if (key == "type") {
                    continue;
                } else if (key == "enabled") {
                    if (value.is_boolean())
                        cs.enabled = value.get<bool>();
                    else
                        error(named(),
                              "\"enabled\" must be true or false, got " + describeJson(value));
                } else if (key == "fields") {
                    if (!value.is_object()) {
                        error(named(), "\"fields\" must be an object, got " + describeJson(value));
                        continue;
                    }
                    // Only the names are checked here. Values are read in Builder::setFields,
                    // because a value may refer to objects or assets, which the parser does not
                    // have.
                    for (auto& [fname, fvalue] : value.items())
                        if (!cs.type->findField(fname))
                            error(named() + ": field " + inQuotes(fname), "unknown field");
                    // Moves the whole object out of the document to save a copy. This has to come
                    // after the check of the names, as `value` no longer holds the fields
                    // afterwards.
                    cs.fields = std::move(value);
                } else {
                    error(named(),
                          "unknown key " + inQuotes(key) + " (expected type, enabled, fields)");
                }
            }
            desc.components.push_back(std::move(cs));
        }
    }

    const std::string& file_;
    const TypeRegistry& types_;
    LoadErrors& errors_;
};

// Builds one description into a world, in a single call of run(). It refers to objects and
// components by id and looks them up again before use, and it points into the description, which
// must stay unchanged until run() returns.
class Builder {
  public:
    Builder(World& world, const SceneDescription& scene, const AssetDatabase& assets)
        : world_(world), scene_(scene), assets_(assets) {}

    // The order matters: every object must exist before fields are set, since a field may name an
    // object further down the file, and setups are checked only when all fields were read, so that
    // no problem is reported that merely follows from a bad field.
    SceneBuild run() {
        SceneBuild out;
        world_.setBatchActivation(true);
        // Ids are collected in the order of the description, which is also the order in which
        // activateScene receives the roots.
        for (auto& root : scene_.roots)
            roots_.push_back(create(root, nullptr, root.name).id());
        out.errors = std::move(rigErrors_);
        setFields(out.errors);
        if (out.errors.empty())
            checkSetups(out.errors);
        world_.setBatchActivation(false);
        // Undoes a failed build by destroying the roots. out.roots stays empty in that case, so
        // the caller gets either errors or roots, never both.
        if (!out.errors.empty()) {
            for (auto id : roots_)
                if (GameObject* o = world_.object(id))
                    world_.destroy(*o);
            return out;
        }
        out.roots = roots_;
        return out;
    }

  private:
    // Ties a created object to its description: components[i] is the id of the component made from
    // desc->components[i]. setFields and checkSetups rely on that shared index.
    struct Made {
        const SceneObjectDescription* desc;
        std::uint64_t object;
        std::string path;
        std::vector<std::uint64_t> components;
    };

    // Creates the object, its components and then its children, without setting any fields.
    // Components get their enabled flag through the silent setter, and the object's own active
    // flag is set once they are all attached.
    GameObject& create(const SceneObjectDescription& s, Transform* parent, std::string path) {
        GameObject& o = world_.createObject(s.name, parent);
        o.setTag(s.tag);
        o.setLayer(s.layer);
        o.transform().setLocalPosition(s.position);
        o.transform().setLocalEulerAngles(s.rotation);
        o.transform().setLocalScale(s.scale);
        Made made{&s, o.id(), path, {}};
        for (auto& cs : s.components) {
            Component& c = o.addComponent(cs.type->create());
            c.setEnabledSilently(cs.enabled);
            made.components.push_back(c.id());
        }
        o.setActive(s.active);
        // Recorded before the children are created, so fields are set and errors listed with
        // parents ahead of their children, in file order.
        made_.push_back(std::move(made));
        // An unknown rig does not stop the build. It is noted under the same limit as other errors
        // and makes run() fail later, after the fields have been tried too.
        if (!s.rig.empty()) {
            if (const Rig* rig = assets_.get<Rig>(s.rig).get())
                buildRig(world_, *rig, o);
            else if (rigErrors_.size() < kMaxErrors)
                rigErrors_.push_back(scene_.file + ": object " + inQuotes(path) + ": rig " +
                                     inQuotes(s.rig) + ": no rig named " + inQuotes(s.rig));
        }
        for (auto& child : s.children)
            create(child, &o.transform(), path + "/" + child.name);
        return o;
    }

    // Paths start at one of this scene's own roots; a step that more than one
    // sibling matches is refused instead of silently taking the first.
    GameObject* resolve(std::string_view path) {
        // Empty unless this lookup turns out ambiguous. A name that is simply not found returns
        // null without a note, so the field's own error message stands.
        note_.clear();
        const std::string_view full = path;
        std::vector<GameObject*> level;
        for (auto id : roots_)
            if (GameObject* o = world_.object(id))
                level.push_back(o);
        GameObject* at = nullptr;
        std::string walked;
        while (true) {
            // Takes one step per round. For "Body/Arm" the first round looks for "Body" among the
            // roots, the second for "Arm" among the children of that object; without a further
            // slash the name is the rest of the path.
            auto slash = path.find('/');
            std::string_view name = path.substr(0, slash);
            GameObject* hit = nullptr;
            int count = 0;
            for (GameObject* o : level)
                if (o->name() == name) {
                    hit = hit ? hit : o;
                    ++count;
                }
            if (count > 1) {
                // With two objects "Arm" under "Body", the note says that "Body/Arm" is ambiguous,
                // with the count 2 and the parent's path. setFields shows it in place of the
                // field's general message.
                note_ =
                    "path " + inQuotes(full) + " is ambiguous: " + std::to_string(count) +
                    " objects named " + inQuotes(name) +
                    (walked.empty() ? " at the top of the scene" : " under " + inQuotes(walked));
                return nullptr;
            }
            if (!hit)
                return nullptr;
            at = hit;
            if (!walked.empty())
                walked += '/';
            walked.append(name);
            if (slash == std::string_view::npos)
                return at;
            path = path.substr(slash + 1);
            level.clear();
            // Walks the live children and not the description, so whatever buildRig has put under
            // an object can be reached by path as well.
            for (Transform* t : at->transform().children())
                level.push_back(&t->gameObject());
        }
    }

    void setFields(LoadErrors& errors) {
        FieldContext ctx;
        ctx.world = &world_;
        ctx.assets = &assets_;
        // Binds path lookup to this scene's own roots, so a field cannot pick up an object of the
        // same name from another scene in the world. The lambda holds `this` and must not be kept
        // beyond this builder.
        ctx.findObject = [this](std::string_view p) { return resolve(p); };
        for (auto& made : made_) {
            for (std::size_t i = 0; i < made.components.size(); ++i) {
                const ComponentDescription& cs = made.desc->components[i];
                Component* c = world_.component(made.components[i]);
                if (!c)
                    continue;
                for (auto& [name, value] : cs.fields.items()) {
                    const FieldInfo* f = cs.type->findField(name);
                    if (!f)
                        continue;  // reported by the parser
                    // Cleared before each field, or a note left by an earlier lookup could replace
                    // the message of an unrelated error.
                    note_.clear();
                    std::string err = f->read(*c, FieldJson::view(value), ctx);
                    if (err.empty())
                        continue;
                    if (!note_.empty())
                        err = note_;
                    // Only the message is limited. The remaining fields are still read.
                    if (errors.size() < kMaxErrors)
                        errors.push_back(scene_.file + ": object " + inQuotes(made.path) +
                                         ": component " + label(cs) + ": field " + inQuotes(name) +
                                         ": " + err);
                }
            }
        }
    }

    void checkSetups(LoadErrors& errors) {
        for (auto& made : made_) {
            for (std::size_t i = 0; i < made.components.size(); ++i) {
                Component* c = world_.component(made.components[i]);
                if (!c)
                    continue;
                // A fresh check for each component, so its problems carry the right object and
                // component label.
                SetupCheck check;
                c->checkSetup(check);
                for (auto& p : check.problems()) {
                    // Stops the whole pass, unlike setFields: the checks only yield messages, and
                    // there is no room for more.
                    if (errors.size() >= kMaxErrors)
                        return;
                    std::string line = scene_.file + ": object " + inQuotes(made.path) +
                                       ": component " + label(made.desc->components[i]);
                    // A problem that concerns the component as a whole has no field name, and the
                    // line then ends with the component label before the message.
                    if (!p.field.empty())
                        line += ": field " + inQuotes(p.field);
                    errors.push_back(line + ": " + p.what);
                }
            }
        }
    }

    // Follows the same numbering as the parser's messages, so a component goes by one name in both
    // halves.
    static std::string label(const ComponentDescription& cs) {
        std::string label = inQuotes(cs.type->name);
        if (cs.sameTypeIndex > 0)
            label += " #" + std::to_string(cs.sameTypeIndex + 1);
        return label;
    }

    World& world_;
    const SceneDescription& scene_;
    const AssetDatabase& assets_;
    std::vector<std::uint64_t> roots_;
    std::vector<Made> made_;
    LoadErrors rigErrors_;
    std::string note_;
};

}  // namespace

LoadErrors parseScene(std::string_view text, const std::string& file, const TypeRegistry& types,
                      SceneDescription& out) {
    // Resets the result first, so nothing of an earlier scene survives; the file name stays set
    // even on failure.
    out = SceneDescription{};
    out.file = file;
    Json doc;
    LoadErrors errors = parseJsonText(text, file, doc);
    if (!errors.empty())
        return errors;
    Parser(out.file, types, errors).scene(doc, out);
    // Drops the half-read objects, so a caller that overlooks the errors would build an empty
    // scene and not a broken one.
    if (!errors.empty())
        out.roots.clear();
    return errors;
}

LoadErrors parseSceneFile(const std::filesystem::path& path, const std::string& displayName,
                          const TypeRegistry& types, SceneDescription& out) {
    std::string text, why;
    // A file that cannot be read gives the same outcome as one that cannot be parsed: a
    // description with only its name and a list with one error.
    if (!readTextFile(path, text, &why)) {
        out = SceneDescription{};
        out.file = displayName;
        return {displayName + ": " + why};
    }
    return parseScene(text, displayName, types, out);
}

// Finds the errors that only show up with real objects by doing a full build in `scratch`. On
// success the objects stay there, not activated. The world is handed a pointer to `types`, which
// must therefore outlive its use.
LoadErrors checkScene(const SceneDescription& scene, const TypeRegistry& types,
                      const AssetDatabase& assets, World& scratch) {
    scratch.setTypeRegistry(&types);
    return Builder(scratch, scene, assets).run().errors;
}

// The returned roots are built but not yet activated; pass them to activateScene once errors is
// empty.
SceneBuild buildScene(World& world, const SceneDescription& scene, const AssetDatabase& assets) {
    return Builder(world, scene, assets).run();
}

void activateScene(World& world, const std::vector<std::uint64_t>& roots) {
    // All creation steps of the whole scene before any enable step, so an
    // enable may rely on any object's awake (a published instance, say).
    std::vector<GameObject*> live;
    // Skips ids whose object is gone or already destroyed, so roots removed between building and
    // activating do no harm.
    for (auto id : roots)
        if (GameObject* o = world.object(id); o && !o->destroyed())
            live.push_back(o);
    world.activateRoots(live);
}

LoadErrors loadSceneText(World& world, std::string_view text, const std::string& file,
                         const AssetDatabase& assets, std::vector<std::uint64_t>* roots) {
    // The parser takes the registry by reference, so a world without one has to be turned away
    // before parsing.
    if (!world.types())
        return {file + ": no component types registered with the world"};
    SceneDescription scene;
    LoadErrors errors = parseScene(text, file, *world.types(), scene);
    // Checked before anything is built into `world`, and only if the text was parsed without
    // errors.
    if (errors.empty())
        errors = world.scenes().check(scene, assets);
    if (!errors.empty())
        return errors;
    // Building can still fail after the check, so its errors are passed on too. buildScene has
    // then destroyed its objects, and nothing is activated.
    SceneBuild build = buildScene(world, scene, assets);
    if (!build.errors.empty())
        return build.errors;
    activateScene(world, build.roots);
    // Written only on full success; after an error the caller's list keeps its old content. Pass
    // null if the ids are not needed.
    if (roots)
        *roots = build.roots;
    return {};
}

}  // namespace engine
