/*
 * Turns the JSON of a "rigs" section into Rig assets with bones, outfits and skinned meshes.
 * readRigSection gives each entry a RigReader of its own, which reads bones, then outfits, then
 * meshes, because a mesh refers to the other two by index. A mesh is first collected in a Draft
 * and a SpriteMesh; grid vertices and bone weights are worked out only once its keys have been
 * read without error. Problems go to the caller's error list and are counted in failed_, so
 * reading carries on to find more, but a single one keeps the whole rig out of the database.
 */
#include "platform/io/rig_reader.h"

#include <algorithm>
#include <cmath>

#include "platform/base/quoting.h"
#include "platform/json/internal/field_json.h"
#include "platform/render/rig.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

// Automatic weights fall off with the fourth power of the distance to a
// bone, so a vertex follows its nearest bone and blends only near joints.
constexpr float kFalloffFloor = 1e-8f;
// Cells per side. The largest grid has 65 * 65 = 4225 vertices and 64 * 64 * 2 = 8192 triangles.
// The error text for "grid" spells the limit out, so change both together.
constexpr int kMaxGrid = 64;

// Made for one rig and one call of read(), since failed_ is not reset. It keeps references to the
// file name, rig name, database and error list, so these must outlive it.
class RigReader {
  public:
    RigReader(const std::string& file, const std::string& name, const AssetDatabase& db,
              LoadErrors& errors)
        : file_(file), name_(name), db_(db), errors_(errors) {}

    // Returns null as soon as anything in the rig was reported, even if only one mesh was at
    // fault. A section that is missing is not an error and leaves that part of the rig empty.
    std::shared_ptr<Rig> read(const Json& j) {
        auto rig = std::make_shared<Rig>();
        rig->name = name_;
        if (!j.is_object()) {
            error("", "expected an object with \"bones\", \"meshes\" and \"outfits\", got " +
                          describeJson(j));
            return nullptr;
        }
        // A misspelt section name counts as an error like any other, so it drops the rig instead
        // of quietly giving one without bones or meshes.
        for (auto& [key, v] : j.items())
            if (key != "bones" && key != "meshes" && key != "outfits")
                error("", "unknown key " + inQuotes(key) + " (expected bones, meshes, outfits)");
        if (auto b = j.find("bones"); b != j.end())
            list(*b, "bones", [&](const Json& e, std::size_t i) { bone(*rig, e, i); });
        if (auto o = j.find("outfits"); o != j.end())
            outfits(*rig, *o);
        if (auto m = j.find("meshes"); m != j.end())
            list(*m, "meshes", [&](const Json& e, std::size_t i) { mesh(*rig, e, i); });
        return failed_ ? nullptr : rig;
    }

  private:
    // `where` is empty for faults of the rig as a whole and otherwise names the bone, outfit or
    // mesh. All reports must come through here, because the count decides whether a mesh is kept
    // and whether read() returns a rig.
    void error(const std::string& where, const std::string& what) {
        ++failed_;
        errors_.push_back(file_ + ": rig " + inQuotes(name_) + (where.empty() ? "" : ": " + where) +
                          ": " + what);
    }
    // The callback gets the index from 0. Messages for unnamed bones and meshes add 1 ("bone #1"
    // is the first), while item() shows it as it is ("weights[0]" is the first).
    template <class F>
    void list(const Json& j, const char* key, F each) {
        if (!j.is_array()) {
            error("", inQuotes(key) + " must be a list, got " + describeJson(j));
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i)
            each(j[i], i);
    }
    // Reads through the same traits as component fields, but with an empty context: there is no
    // world and no asset database behind it. Use it only for plain values; sprites are looked up
    // in db_ by mesh() itself.
    template <class T>
    bool value(const Json& j, const std::string& where, T& out) {
        std::string err = FieldTraits<T>::read(out, FieldJson::view(j), FieldContext{});
        if (err.empty())
            return true;
        error(where, err);
        return false;
    }
    static std::string field(const std::string& owner, const std::string& f) {
        return owner + ": field " + inQuotes(f);
    }
    static std::string item(const std::string& list, std::size_t i) {
        return list + "[" + std::to_string(i) + "]";
    }

    // --- bones -------------------------------------------------------------
    void bone(Rig& rig, const Json& j, std::size_t index) {
        const std::string unnamed = "bone #" + std::to_string(index + 1);
        if (!j.is_object()) {
            error(unnamed, "expected an object, got " + describeJson(j));
            return;
        }
        RigBone b;
        auto name = j.find("name");
        if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
            error(unnamed, "needs a \"name\" text");
            return;
        }
        b.name = name->get<std::string>();
        const std::string at = "bone " + inQuotes(b.name);
        // A repeated or forbidden name is reported, yet the bone is still added at the end. Later
        // bones that name it as their parent then cause no errors of their own, and the rig is
        // dropped anyway.
        if (rig.boneIndex(b.name) >= 0)
            error(at, "defined twice");
        // A '/' separates the steps of an object path, so a bone with one in its name could not be
        // found by path.
        if (b.name == Rig::kMeshesObject || b.name.find('/') != std::string::npos)
            error(at, "the name is taken by the rig's meshes or holds a '/'");
        for (auto& [key, v] : j.items()) {
            if (key == "name") {
                continue;
            } else if (key == "parent") {
                if (v.is_null())
                    continue;
                // Only bones already read are searched, and this one is not among them yet. A
                // parent therefore has a smaller index than its child, which rules out cycles and
                // a bone that is its own parent.
                const int p = v.is_string() ? rig.boneIndex(v.get<std::string>()) : -1;
                if (p < 0)
                    error(field(at, key), "no bone named " + describeJson(v) + " before it");
                b.parent = p;
            } else if (key == "position") {
                value(v, field(at, key), b.position);
            } else if (key == "rotation") {
                if (v.is_number() && std::isfinite(v.get<double>()))
                    b.rotation = v.get<float>();
                else
                    error(field(at, key), "expected degrees, got " + describeJson(v));
            } else if (key == "scale") {
                // With two numbers z is set to 1 whatever the reader left there, so [2, 3] becomes
                // (2, 3, 1) and not a scale that could flatten z.
                if (value(v, field(at, key), b.scale) && v.is_array() && v.size() == 2)
                    b.scale.z = 1;
            } else {
                error(field(at, key), "unknown field");
            }
        }
        rig.bones.push_back(std::move(b));
    }

    // Keeps the order of the file, because a mesh stores its outfit as a position in this list:
    // with ["day", "night"], a mesh of "night" gets 1.
    void outfits(Rig& rig, const Json& j) {
        list(j, "outfits", [&](const Json& e, std::size_t i) {
            if (!e.is_string() || e.get<std::string>().empty()) {
                error(item("outfits", i), "expected a name, got " + describeJson(e));
                return;
            }
            const std::string n = e.get<std::string>();
            if (std::find(rig.outfits.begin(), rig.outfits.end(), n) != rig.outfits.end())
                error("outfit " + inQuotes(n), "listed twice");
            rig.outfits.push_back(n);
        });
    }

    // --- meshes ------------------------------------------------------------
    struct Draft {
        // `at` and `rotation` place the generated grid only. Vertices given in the file are taken
        // as written, without this placement.
        Vec2 at;
        float rotation = 0;
        int cols = 1, rows = 1;
        bool explicitGeometry = false;
        // One list per vertex, in vertex order, with bones still by name. Names become slots in
        // weigh(), because the number of vertices to compare with is known only after a grid has
        // been made.
        std::vector<std::vector<std::pair<std::string, float>>> weights;
        std::vector<std::string> autoBones;
        std::string bone;
    };

    // Works in stages: read every key, check the keys against each other, make the geometry, tie
    // it to bones, and have the result checked. The mesh joins the rig only at the very end, so
    // each early return leaves rig.meshes as it was.
    void mesh(Rig& rig, const Json& j, std::size_t index) {
        const std::string unnamed = "mesh #" + std::to_string(index + 1);
        if (!j.is_object()) {
            error(unnamed, "expected an object, got " + describeJson(j));
            return;
        }
        auto name = j.find("name");
        if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
            error(unnamed, "needs a \"name\" text");
            return;
        }
        RigMesh m;
        m.name = name->get<std::string>();
        const std::string at = "mesh " + inQuotes(m.name);
        for (const RigMesh& other : rig.meshes)
            if (other.name == m.name)
                error(at, "defined twice");
        // Errors counted from here on abandon this mesh. A repeated name was reported just before,
        // so it fails the rig but still lets the rest of the mesh be checked.
        const int before = failed_;
        auto geo = std::make_shared<SpriteMesh>();
        Draft d;
        for (auto& [key, v] : j.items()) {
            const std::string f = field(at, key);
            if (key == "name") {
                continue;
            } else if (key == "sprite") {
                if (!v.is_string())
                    error(f, "expected a sprite name, got " + describeJson(v));
                else if (!(m.sprite = db_.get<Sprite>(v.get<std::string>())))
                    error(f, "no sprite named " + describeJson(v));
            } else if (key == "order") {
                value(v, f, m.sortingOrder);
            } else if (key == "color") {
                value(v, f, m.color);
            } else if (key == "outfit") {
                auto it = v.is_string() ? std::find(rig.outfits.begin(), rig.outfits.end(),
                                                    v.get<std::string>())
                                        : rig.outfits.end();
                if (it == rig.outfits.end())
                    error(f, "no outfit named " + describeJson(v) + " in \"outfits\"");
                else
                    m.outfit = static_cast<int>(it - rig.outfits.begin());
            } else if (key == "at") {
                value(v, f, d.at);
            } else if (key == "rotation") {
                if (v.is_number() && std::isfinite(v.get<double>()))
                    d.rotation = v.get<float>();
                else
                    error(f, "expected degrees, got " + describeJson(v));
            } else if (key == "grid") {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
                    !v[1].is_number_integer() || v[0].get<int>() < 1 || v[1].get<int>() < 1 ||
                    v[0].get<int>() > kMaxGrid || v[1].get<int>() > kMaxGrid) {
                    error(f, "expected [columns, rows], each 1 to 64, got " + describeJson(v));
                } else {
                    d.cols = v[0].get<int>();
                    d.rows = v[1].get<int>();
                }
            } else if (key == "vertices") {
                // True only when the vertices were actually read; a failed read has been reported
                // and ends the mesh before the flag could lead to a grid.
                d.explicitGeometry = value(v, f, geo->vertices);
            } else if (key == "uvs") {
                value(v, f, geo->uvs);
            } else if (key == "triangles") {
                triangles(v, at, *geo);
            } else if (key == "bone") {
                if (v.is_string())
                    d.bone = v.get<std::string>();
                else
                    error(f, "expected a bone name, got " + describeJson(v));
            } else if (key == "bones") {
                value(v, f, d.autoBones);
            } else if (key == "weights") {
                weights(v, at, d);
            } else {
                error(f, "unknown field");
            }
        }
        // Speaks up only when the key is missing. A sprite key with a wrong value was already
        // reported in the loop, and a second message would only confuse.
        if (!m.sprite && j.find("sprite") == j.end())
            error(at, "needs a \"sprite\"");
        // Counts the ways of binding that hold something. Two or more would contradict each other,
        // and weigh() would silently follow the first one it tests.
        const int ways =
            (d.bone.empty() ? 0 : 1) + (d.autoBones.empty() ? 0 : 1) + (d.weights.empty() ? 0 : 1);
        if (ways > 1)
            error(at, "give one of \"bone\", \"bones\" or \"weights\"");
        if (d.explicitGeometry && j.contains("grid"))
            error(at, "give either \"vertices\" or \"grid\", not both");
        // The steps below need a sound draft: gridGeometry dereferences m.sprite, which is null if
        // the sprite was missing or unknown.
        if (failed_ != before)
            return;
        if (!d.explicitGeometry)
            gridGeometry(*m.sprite, d, *geo);
        weigh(rig, d, at, m, *geo);
        if (failed_ != before)
            return;
        // Asked last, when vertices, triangles, weights and bind poses are all in place. An empty
        // text means that nothing was found wrong.
        if (std::string why = geo->problem(); !why.empty()) {
            error(at, why);
            return;
        }
        geo->name = name_ + "/" + m.name;
        m.mesh = std::move(geo);
        rig.meshes.push_back(std::move(m));
    }

    // Flattens the list, so [[0, 1, 2], [0, 2, 3]] is stored as 0, 1, 2, 0, 2, 3. It stops at the
    // first malformed entry, so a list written in the wrong form throughout gives one message and
    // not hundreds.
    void triangles(const Json& v, const std::string& at, SpriteMesh& geo) {
        const std::string f = field(at, "triangles");
        if (!v.is_array()) {
            error(f, "expected a list of [a, b, c] vertex indices, got " + describeJson(v));
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Json& t = v[i];
            if (!t.is_array() || t.size() != 3 || !t[0].is_number_integer() ||
                !t[1].is_number_integer() || !t[2].is_number_integer()) {
                error(field(at, item("triangles", i)),
                      "expected [a, b, c] vertex indices, got " + describeJson(t));
                return;
            }
            for (const Json& k : t)
                geo.triangles.push_back(k.get<int>());
        }
    }

    // Goes on after a bad list, unlike triangles(), so each faulty vertex is named; within one
    // list only the first bad pair is reported.
    void weights(const Json& v, const std::string& at, Draft& d) {
        const std::string f = field(at, "weights");
        if (!v.is_array()) {
            error(f,
                  "expected one list of [bone, weight] pairs per vertex, got " + describeJson(v));
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Json& list = v[i];
            auto& out = d.weights.emplace_back();
            if (!list.is_array() || list.empty() || list.size() > VertexWeights::kMax) {
                error(field(at, item("weights", i)),
                      "expected 1 to 4 [bone, weight] pairs, got " + describeJson(list));
                continue;
            }
            for (const Json& pair : list) {
                // The weight test is a negated >= so that a NaN is refused along with negative
                // numbers.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                    !pair[1].is_number() || !(pair[1].get<double>() >= 0)) {
                    error(field(at, item("weights", i)),
                          "expected [bone, weight >= 0], got " + describeJson(pair));
                    break;
                }
                out.emplace_back(pair[0].get<std::string>(), pair[1].get<float>());
            }
        }
    }

    // Lays (cols + 1) * (rows + 1) vertices over the sprite, row by row from v = 0, and places
    // them around the pivot. For a sprite of size (2, 1) with pivot (0.5, 0.5), the corner u = 1,
    // v = 0 lands at (1, -0.5) before the draft's rotation and offset.
    static void gridGeometry(const Sprite& s, const Draft& d, SpriteMesh& geo) {
        const Affine2 place = Affine2::trs(d.at, d.rotation, {1, 1});
        for (int r = 0; r <= d.rows; ++r)
            for (int c = 0; c <= d.cols; ++c) {
                const float u = static_cast<float>(c) / static_cast<float>(d.cols);
                const float v = static_cast<float>(r) / static_cast<float>(d.rows);
                geo.uvs.push_back({u, v});
                geo.vertices.push_back(
                    place.apply({(u - s.pivot.x) * s.size.x, (v - s.pivot.y) * s.size.y}));
            }
        // Vertices per row, one more than the cells. With 2 columns and 1 row w is 3, and the cell
        // at r = 0, c = 1 starts at vertex 1: its triangles are 1, 2, 5 and 1, 5, 4, both with the
        // same winding.
        const int w = d.cols + 1;
        for (int r = 0; r < d.rows; ++r)
            for (int c = 0; c < d.cols; ++c) {
                const int i = r * w + c;
                geo.triangles.insert(geo.triangles.end(),
                                     {i, i + 1, i + w + 1, i, i + w + 1, i + w});
            }
    }

    // The mesh's bone slot of rig bone `name`, added on first use.
    int slot(const Rig& rig, RigMesh& m, SpriteMesh& geo, const std::string& name,
             const std::string& where) {
        const int b = rig.boneIndex(name);
        if (b < 0) {
            error(where, "no bone named " + inQuotes(name));
            return -1;
        }
        // Gives a bone that several vertices use a single slot, so m.bones holds no index twice.
        for (std::size_t k = 0; k < m.bones.size(); ++k)
            if (m.bones[k] == b)
                return static_cast<int>(k);
        m.bones.push_back(b);
        // Must grow together with m.bones: bindPoses[k] is the inverse rest pose of bone
        // m.bones[k], and the weights refer to both by the slot k.
        geo.bindPoses.push_back(rig.restPose(b).inverse());
        return static_cast<int>(m.bones.size()) - 1;
    }

    // Fills geo.weights with one entry per vertex, in vertex order, from whichever binding the
    // draft holds. Without any binding it leaves the weights empty. After an error the weights may
    // be half filled, which does no harm because mesh() then drops the mesh.
    void weigh(const Rig& rig, const Draft& d, const std::string& at, RigMesh& m, SpriteMesh& geo) {
        const std::size_t n = geo.vertices.size();
        if (!d.bone.empty()) {
            const int s = slot(rig, m, geo, d.bone, field(at, "bone"));
            if (s >= 0)
                geo.weights.assign(n, normalizedWeights({{s, 1}}));
        } else if (!d.weights.empty()) {
            // With a 2 by 1 grid, for example, "weights" needs exactly 6 lists.
            if (d.weights.size() != n) {
                error(field(at, "weights"), std::to_string(d.weights.size()) +
                                                " weight lists for " + std::to_string(n) +
                                                " vertices");
                return;
            }
            for (std::size_t i = 0; i < n; ++i) {
                std::vector<BoneWeight> influences;
                for (const auto& [bone, w] : d.weights[i]) {
                    const int s = slot(rig, m, geo, bone, field(at, item("weights", i)));
                    if (s < 0)
                        return;
                    influences.push_back({s, w});
                }
                VertexWeights vw = normalizedWeights(influences);
                // Weights of 0 are allowed beside others, but a vertex with nothing else would
                // follow no bone at all.
                if (vw.count == 0) {
                    error(field(at, item("weights", i)), "every weight is 0");
                    return;
                }
                geo.weights.push_back(vw);
            }
        } else if (!d.autoBones.empty()) {
            // Slots are worked out once, before the loop over the vertices, so an unknown bone is
            // reported once and not for every vertex.
            std::vector<int> slots;
            for (std::size_t k = 0; k < d.autoBones.size(); ++k) {
                const int s = slot(rig, m, geo, d.autoBones[k], field(at, item("bones", k)));
                if (s < 0)
                    return;
                slots.push_back(s);
            }
            for (const Vec2& p : geo.vertices) {
                std::vector<BoneWeight> influences;
                for (int s : slots) {
                    // At distances 1 and 2 the raw weights are about 1 and 1/16, so the nearer
                    // bone pulls 16 times as hard. On the bone itself the distance is 0 and the
                    // floor keeps the division finite.
                    const float dist = distanceToBone(rig, m.bones[std::size_t(s)], p);
                    const float d2 = dist * dist;
                    influences.push_back({s, 1 / (d2 * d2 + kFalloffFloor)});
                }
                geo.weights.push_back(normalizedWeights(influences));
            }
        }
    }

    // From p to the bone's segment: its rest origin to its first child's.
    static float distanceToBone(const Rig& rig, int bone, Vec2 p) {
        // The translation of a rest pose is the bone's origin. b starts out equal to a, so a bone
        // without children counts as a single point.
        const Affine2 pose = rig.restPose(bone);
        const Vec2 a{pose.tx, pose.ty};
        Vec2 b = a;
        // Only the child that comes first in the file sets the direction. Reordering the children
        // of a forked bone can therefore change automatic weights.
        for (std::size_t i = 0; i < rig.bones.size(); ++i)
            if (rig.bones[i].parent == bone) {
                const Affine2 child = rig.restPose(static_cast<int>(i));
                b = {child.tx, child.ty};
                break;
            }
        const float ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
        // t is how far along the segment the nearest point lies. From (0, 0) to (2, 0) with p =
        // (3, 1), t is 6 / 4 = 1.5, clamped to 1, and the distance is measured from (2, 0): about
        // 1.41. A segment of length 0 uses t = 0 and so avoids dividing by zero.
        float t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
    }

    const std::string& file_;
    const std::string& name_;
    const AssetDatabase& db_;
    LoadErrors& errors_;
    // Errors reported for this rig so far. mesh() compares it with an earlier value to tell its
    // own errors from those of other parts.
    int failed_ = 0;
};

}  // namespace

void readRigSection(const Json& section, const std::string& file, AssetDatabase& db,
                    LoadErrors& errors) {
    if (!section.is_object()) {
        errors.push_back(file + ": \"rigs\" must be an object of name -> rig, got " +
                         describeJson(section));
        return;
    }
    for (auto& [name, def] : section.items()) {
        // Looks in the whole database and not just in this section, so a rig read earlier from
        // another section wins as well.
        if (db.get<Rig>(name)) {
            errors.push_back(file + ": rig " + inQuotes(name) +
                             ": defined twice (the first definition is kept)");
            continue;
        }
        std::shared_ptr<Rig> rig = RigReader(file, name, db, errors).read(def);
        if (!rig)
            continue;
        // Added only after the whole rig was read without error, so no mesh of a rejected rig ends
        // up in the database. The rig holds its meshes as const, hence the cast; both share the
        // same objects.
        for (const RigMesh& m : rig->meshes)
            db.add<SpriteMesh>(std::const_pointer_cast<SpriteMesh>(m.mesh));
        db.add<Rig>(std::move(rig));
    }
}

}  // namespace engine
