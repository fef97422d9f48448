/*
 * Turns JSON text into named assets in a database and gathers the problems it meets as lines of
 * text. Both public loaders go through loadAssetPass, which parses the document and hands each
 * section to readSection. That makes one Reader per entry, runs the read function of the kind and
 * adds the asset only if its Reader counted no error. The read functions mostly carry on after an
 * error, so one load can report several problems of the same asset. A directory load goes over its
 * texts twice, because rigs need the other assets in place.
 */
#include "platform/io/asset_files.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/base/quoting.h"
#include "platform/base/text_file.h"
#include "platform/io/rig_reader.h"
#include "platform/json/internal/field_json.h"
#include "platform/json/internal/json_text.h"
#include "platform/render/sprite.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

// Collects the errors of one asset; every reader says which field it is at.
class Reader {
  public:
    // Holds references to the file name, the asset name and the error list, so all three must
    // outlive the Reader. readSection makes a new one for each entry, which starts the error count
    // at 0.
    Reader(const std::string& file, const char* kind, const std::string& name, LoadErrors& errors)
        : file_(file), kind_(kind), name_(name), errors_(errors) {}

    // Judges this asset alone. The shared list may already hold lines from earlier entries, so its
    // size could not answer this.
    bool ok() const { return failed_ == 0; }

    // An empty field stands for the asset as a whole and leaves the field part out of the message.
    void error(const std::string& field, const std::string& what) {
        ++failed_;
        errors_.push_back(file_ + ": " + kind_ + " " + inQuotes(name_) +
                          (field.empty() ? "" : ": field " + inQuotes(field)) + ": " + what);
    }

    bool isObject(const Json& j, const std::string& field) {
        if (j.is_object())
            return true;
        error(field, "expected an object, got " + describeJson(j));
        return false;
    }

    // A finite number in [lo, hi].
    void number(const Json& j, const std::string& field, float& out, float lo, float hi) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) {
            error(field, "expected a number, got " + describeJson(j));
            return;
        }
        float v = j.get<float>();
        // Both bounds are allowed values, so a volume of exactly 0 or 1 passes where the range is
        // 0 to 1.
        if (v < lo || v > hi) {
            error(field,
                  "must be between " + trim(lo) + " and " + trim(hi) + ", got " + describeJson(j));
            return;
        }
        // Reached only when the checks pass, so after an error the caller's value stands as it
        // was.
        out = v;
    }
    // number() accepts its lower bound, so zero has to be refused here. Comparing the error count
    // before and after keeps it to one message per value: -3 gets only the range error, 0 gets
    // "must be more than 0", and 0.5 is stored.
    void positive(const Json& j, const std::string& field, float& out) {
        float v = -1;
        const int before = failed_;
        number(j, field, v, 0, kHuge);
        if (failed_ != before)
            return;
        if (v <= 0)
            error(field, "must be more than 0");
        else
            out = v;
    }

    void text(const Json& j, const std::string& field, std::string& out) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            error(field, "expected a text, got " + describeJson(j));
    }
    void boolean(const Json& j, const std::string& field, bool& out) {
        if (j.is_boolean())
            out = j.get<bool>();
        else
            error(field, "expected true or false, got " + describeJson(j));
    }
    // A value that is not a string has been reported by text(), so the path check is skipped for
    // it. A refused path still ends up in out, but the counted error keeps the asset from being
    // added.
    void file(const Json& j, const std::string& field, std::string& out) {
        std::string why;
        text(j, field, out);
        if (j.is_string() && !isContentRelativePath(out, &why))
            error(field, why);
    }
    // Leaves parsing to the traits of T, whose read returns an empty string on success and the
    // reason otherwise.
    template <class T>
    void value(const Json& j, const std::string& field, T& out) {
        std::string err = FieldTraits<T>::read(out, FieldJson::view(j), FieldContext{});
        if (!err.empty())
            error(field, err);
    }
    // One of `names` (index = value).
    template <class E, std::size_t N>
    void choice(const Json& j, const std::string& field, E& out, const char* const (&names)[N]) {
        if (j.is_string())
            for (std::size_t i = 0; i < N; ++i)
                if (j.get<std::string>() == names[i]) {
                    // The position in the list becomes the enum value, so a name table must keep
                    // the order of its enum: "ellipse" is at index 2 of kShapeKinds and gives the
                    // Kind with value 2.
                    out = static_cast<E>(i);
                    return;
                }
        // Reached by a value that is not a string as well as by a name not in the table; the
        // message lists the accepted names in table order.
        std::string list;
        for (std::size_t i = 0; i < N; ++i)
            list += (i ? ", " : "") + std::string(names[i]);
        error(field, "expected one of " + list + ", got " + describeJson(j));
    }
    void unknown(const std::string& field) { error(field, "unknown field"); }

    static constexpr float kHuge = 1e6f;

  private:
    // Shortens a bound for messages. std::to_string gives six decimals, so 0.5 becomes "0.500000"
    // and is cut to "0.5", while 24000 becomes "24000.000000", then "24000." and last "24000". The
    // point stops the cut, so the zeros of a whole number survive.
    static std::string trim(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    const std::string& file_;
    const char* kind_;
    const std::string& name_;
    LoadErrors& errors_;
    int failed_ = 0;
};

// Builds the path of a list entry: at("shapes", 2) gives "shapes[2]", and readShape appends
// ".fill" or another key to it.
std::string at(const std::string& list, std::size_t i) {
    return list + "[" + std::to_string(i) + "]";
}

// --- sprites -----------------------------------------------------------------

constexpr const char* kShapeKinds[] = {"rect", "rounded", "ellipse", "polygon"};

void readShape(Reader& r, const Json& j, const std::string& f, SpriteShape& s) {
    if (!r.isObject(j, f))
        return;
    // Checks that depend on more than one key wait until the loop has ended, since the kind may
    // come after the points.
    bool kindGiven = false;
    for (auto& [key, v] : j.items()) {
        const std::string field = f + "." + key;
        if (key == "kind") {
            r.choice(v, field, s.kind, kShapeKinds);
            kindGiven = true;
        } else if (key == "min") {
            r.value(v, field, s.min);
        } else if (key == "max") {
            r.value(v, field, s.max);
        } else if (key == "cornerRadius") {
            r.number(v, field, s.cornerRadius, 0, 0.5f);
        } else if (key == "points") {
            r.value(v, field, s.points);
        } else if (key == "fill") {
            r.value(v, field, s.fill);
        } else if (key == "outline") {
            r.value(v, field, s.outline);
        } else if (key == "outlineWidth") {
            r.number(v, field, s.outlineWidth, 0, 1);
        } else {
            r.unknown(field);
        }
    }
    if (!kindGiven)
        r.error(f + ".kind", "missing (rect, rounded, ellipse or polygon)");
    // kindGiven is tested so that a shape without a kind gets the message about the missing kind
    // and not a second one about points.
    if (s.kind == SpriteShape::Kind::Polygon && kindGiven && s.points.size() < 3)
        r.error(f + ".points", "a polygon needs at least 3 points");
}

// Keys that the JSON leaves out keep the defaults of Sprite.
std::shared_ptr<Asset> readSprite(Reader& r, const Json& j) {
    auto s = std::make_shared<Sprite>();
    for (auto& [key, v] : j.items()) {
        if (key == "size") {
            r.value(v, key, s->size);
        } else if (key == "pivot") {
            r.value(v, key, s->pivot);
        } else if (key == "border") {
            if (!v.is_array() || v.size() != 4) {
                r.error(key, "expected [left, bottom, right, top], got " + describeJson(v));
                continue;
            }
            // Each side is checked by itself, so [4, -1, 4, 4] is reported at "border[1]". Index 0
            // is left, 1 bottom, 2 right and 3 top.
            for (std::size_t i = 0; i < 4; ++i)
                r.number(v[i], at(key, i), s->border[i], 0, Reader::kHuge);
        } else if (key == "shapes") {
            if (!v.is_array()) {
                r.error(key, "expected a list of shapes, got " + describeJson(v));
                continue;
            }
            // Sized once up front, so each shape is read straight into its own slot and the
            // references passed to readShape stay valid.
            s->shapes.resize(v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                readShape(r, v[i], at(key, i), s->shapes[i]);
        } else if (key == "label") {
            r.text(v, key, s->label);
        } else if (key == "labelColor") {
            r.value(v, key, s->labelColor);
        } else if (key == "image") {
            r.file(v, key, s->imageFile);
        } else {
            r.unknown(key);
        }
    }
    // Done after the loop so that the size is tested whether it came from the JSON or from the
    // default.
    if (s->size.x <= 0 || s->size.y <= 0)
        r.error("size", "width and height must be more than 0");
    return s;
}

// --- audio clips ---------------------------------------------------------------

constexpr const char* kWaves[] = {"sine", "square", "triangle", "noise"};

void readNote(Reader& r, const Json& j, const std::string& f, SoundRecipe& n) {
    if (!r.isObject(j, f))
        return;
    // The end pitch falls back on the frequency, which may be listed later, so the decision waits
    // for the end of the loop. A note with only "frequency": 440 gets 440 for both.
    bool endGiven = false;
    for (auto& [key, v] : j.items()) {
        const std::string field = f + "." + key;
        if (key == "wave") {
            r.choice(v, field, n.wave, kWaves);
        } else if (key == "frequency") {
            r.number(v, field, n.frequency, 1, 24000);
        } else if (key == "frequencyEnd") {
            r.number(v, field, n.frequencyEnd, 1, 24000);
            endGiven = true;
        } else if (key == "attack") {
            r.number(v, field, n.attack, 0, 60);
        } else if (key == "release") {
            r.number(v, field, n.release, 0, 60);
        } else if (key == "volume") {
            r.number(v, field, n.volume, 0, 1);
        } else {
            r.unknown(field);
        }
    }
    // A note without a sweep holds its pitch.
    if (!endGiven)
        n.frequencyEnd = n.frequency;
}

std::shared_ptr<Asset> readClip(Reader& r, const Json& j) {
    auto c = std::make_shared<AudioClip>();
    for (auto& [key, v] : j.items()) {
        if (key == "length") {
            r.positive(v, key, c->length);
        } else if (key == "file") {
            r.file(v, key, c->file);
        } else if (key == "notes") {
            if (!v.is_array()) {
                r.error(key, "expected a list of notes, got " + describeJson(v));
                continue;
            }
            c->recipe.resize(v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                readNote(r, v[i], at(key, i), c->recipe[i]);
        } else {
            r.unknown(key);
        }
    }
    // Equal flags mean that both sources are there or both are absent. An empty "notes" list
    // counts as absent, so it needs a file beside it.
    if (c->file.empty() == c->recipe.empty())
        r.error("", "needs either a \"file\" or \"notes\", not both or neither");
    return c;
}

// --- animation clips -------------------------------------------------------------

constexpr const char* kProperties[] = {"position", "rotation", "scale", "color", "active"};

void readKey(Reader& r, const Json& j, const std::string& f, AnimationTrack::Property p,
             AnimationKey& k) {
    using P = AnimationTrack::Property;
    // lo and hi bound how many values follow the time. The starting values serve position and
    // scale; the size test below adds one for the time, so those take arrays of 3 or 4 entries.
    std::size_t lo = 2, hi = 3;
    const char* shape = "[t, x, y] or [t, x, y, z]";
    if (p == P::Rotation) {
        lo = 1;
        shape = "[t, z degrees] or [t, x, y, z]";
    } else if (p == P::Color) {
        lo = 3, hi = 4;
        shape = "[t, r, g, b] or [t, r, g, b, a]";
    } else if (p == P::Active) {
        lo = hi = 1;
        shape = "[t, 0 or 1]";
    }
    // Rotation allows one or three values but not the two in between: [0, 90] and [0, 0, 0, 90]
    // pass, while [0, 0, 90] has size 3 and is refused.
    const bool sizeOk = j.is_array() && j.size() >= lo + 1 && j.size() <= hi + 1 &&
                        !(p == P::Rotation && j.size() == 3);
    bool numbers = sizeOk;
    if (sizeOk)
        for (auto& v : j)
            numbers = numbers && (v.is_number() || (p == P::Active && v.is_boolean()));
    if (!numbers) {
        r.error(f, std::string("expected ") + shape + ", got " + describeJson(j));
        return;
    }
    // Booleans count as 1 and 0, so on an active track [0.5, true] and [0.5, 1] give the same key.
    auto num = [&](std::size_t i) {
        return j[i].is_boolean() ? (j[i].get<bool>() ? 1.0f : 0.0f) : j[i].get<float>();
    };
    k.time = num(0);
    if (!std::isfinite(k.time) || k.time < 0) {
        r.error(f, "time must be 0 or more");
        return;
    }
    const std::size_t n = j.size() - 1;
    // A single rotation value is the angle about z and goes to index 2, so [1, 90] sets value[2]
    // to 90 and leaves x and y at their defaults.
    if (p == P::Rotation && n == 1) {
        k.value[2] = num(1);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            k.value[i] = num(i + 1);
        // A scale given in two dimensions gets 1 for z: [0, 2, 2] is stored as 2, 2, 1.
        if (p == P::Scale && n == 2)
            k.value[2] = 1;
        // A colour without alpha gets alpha 1, so [0, 1, 0, 0] has the values 1, 0, 0, 1.
        if (p == P::Color && n == 3)
            k.value[3] = 1;
    }
}

void readTrack(Reader& r, const Json& j, const std::string& f, AnimationTrack& t) {
    if (!r.isObject(j, f))
        return;
    // Keys are read after the property, whatever order the file lists them in.
    if (auto p = j.find("property"); p != j.end())
        r.choice(*p, f + ".property", t.property, kProperties);
    else
        r.error(f + ".property", "missing (position, rotation, scale, color or active)");
    for (auto& [key, v] : j.items()) {
        const std::string field = f + "." + key;
        // Already read before the loop; without this branch it would be reported as an unknown
        // field.
        if (key == "property") {
            continue;
        } else if (key == "path") {
            r.text(v, field, t.path);
        } else if (key == "keys") {
            if (!v.is_array() || v.empty()) {
                r.error(field, "expected a list of at least one key, got " + describeJson(v));
                continue;
            }
            t.keys.resize(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                readKey(r, v[i], at(field, i), t.property, t.keys[i]);
                // Only a step back in time is an error. Times 0, 0.5, 0.5 pass, while 0.5, 0.2 is
                // reported at "keys[1]" of the track.
                if (i > 0 && t.keys[i].time < t.keys[i - 1].time)
                    r.error(at(field, i), "keys must be in time order");
            }
        } else {
            r.unknown(field);
        }
    }
    // Covers only an absent list; one that is empty or of the wrong type has been reported inside
    // the loop.
    if (j.find("keys") == j.end())
        r.error(f + ".keys", "missing");
}

void readEvent(Reader& r, const Json& j, const std::string& f, AnimationEvent& e) {
    if (!r.isObject(j, f))
        return;
    using K = AnimationEvent::ArgKind;
    for (auto& [key, v] : j.items()) {
        const std::string field = f + "." + key;
        const bool isArg = key == "int" || key == "float" || key == "string";
        // Once an argument has set argKind, a further one of whatever type is reported here and
        // the first one read is kept.
        if (isArg && e.argKind != K::None) {
            r.error(field, "an event takes at most one argument");
        } else if (key == "time") {
            r.number(v, field, e.time, 0, Reader::kHuge);
        } else if (key == "function") {
            r.text(v, field, e.function);
        } else if (key == "int") {
            // The JSON library types a number by how it is written, so 3 is taken and 3.0 is
            // refused.
            if (v.is_number_integer()) {
                e.intArg = v.get<int>();
                e.argKind = K::Int;
            } else {
                r.error(field, "expected a whole number, got " + describeJson(v));
            }
        } else if (key == "float") {
            r.number(v, field, e.floatArg, -Reader::kHuge, Reader::kHuge);
            e.argKind = K::Float;
        } else if (key == "string") {
            r.text(v, field, e.stringArg);
            e.argKind = K::String;
        } else {
            r.unknown(field);
        }
    }
    // Catches a function given as an empty text as well as an absent one.
    if (e.function.empty())
        r.error(f + ".function", "missing");
}

// The closing sort is stable, so events that share a time keep the order in which the JSON lists
// them.
std::shared_ptr<Asset> readAnimation(Reader& r, const Json& j) {
    auto a = std::make_shared<AnimationClip>();
    for (auto& [key, v] : j.items()) {
        if (key == "length") {
            r.positive(v, key, a->length);
        } else if (key == "loop") {
            r.boolean(v, key, a->loop);
        } else if (key == "tracks" || key == "events") {
            if (!v.is_array()) {
                r.error(key, "expected a list, got " + describeJson(v));
                continue;
            }
            // emplace_back returns a reference to the new element. It stays valid during the read
            // because nothing more is appended until that read returns.
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (key == "tracks")
                    readTrack(r, v[i], at(key, i), a->tracks.emplace_back());
                else
                    readEvent(r, v[i], at(key, i), a->events.emplace_back());
            }
        } else {
            r.unknown(key);
        }
    }
    // Events may be listed in any order; the animator walks them by time.
    std::stable_sort(
        a->events.begin(), a->events.end(),
        [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
    return a;
}

// --- files ----------------------------------------------------------------------

template <class A>
bool known(const AssetDatabase& db, const std::string& name) {
    return db.get<A>(name) != nullptr;
}

// Reads the entries of one section into db. The template argument and the read function must
// belong together, because the result is cast to A without a run-time check; loadAssetPass pairs
// Sprite with readSprite, for example.
template <class A>
void readSection(const Json& section, const std::string& file, const char* key, AssetDatabase& db,
                 LoadErrors& errors, std::shared_ptr<Asset> (*read)(Reader&, const Json&)) {
    if (!section.is_object()) {
        errors.push_back(file + ": " + inQuotes(key) + " must be an object of name -> " + A::kKind +
                         ", got " + describeJson(section));
        return;
    }
    for (auto& [name, def] : section.items()) {
        Reader r(file, A::kKind, name, errors);
        if (!r.isObject(def, ""))
            continue;
        auto asset = std::static_pointer_cast<A>(read(r, def));
        // Tested after the read, so a second definition has its own errors reported too.
        if (known<A>(db, name)) {
            r.error("", "defined twice (the first definition is kept)");
            continue;
        }
        // An asset with errors does not take its name in db, so a later definition of that name
        // can still be added.
        if (!r.ok())
            continue;
        asset->name = name;
        db.add<A>(std::move(asset));
    }
}

}  // namespace

// Judges the text of the path alone and does not look at the disk. whyNot may be null, and it is
// written only when the path is refused.
bool isContentRelativePath(std::string_view path, std::string* whyNot) {
    auto refuse = [&](const char* why) {
        if (whyNot)
            *whyNot = why;
        return false;
    };
    if (path.empty())
        return refuse("empty file name");
    // Read as unsigned char so that bytes above 0x7f, as in UTF-8 names, are not negative and do
    // not fall under the 0x20 test.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':')
            return refuse("file name holds a control character, '\\' or ':'");
    if (path.front() == '/')
        return refuse("file name must be relative to the content folder");
    // Goes through the parts between slashes and refuses one that is exactly "..": "a/../b" fails
    // at its second part, while "a/b..c" passes. After a trailing slash start equals the size, the
    // part is empty and the loop ends.
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        auto part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part == "..")
            return refuse("file name must stay inside the content folder (no \"..\")");
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

namespace {

// Rigs are drawn over sprites, so they are read once every other asset of
// the text (or of the whole folder) is in.
enum class Pass { All, AllButRigs, OnlyRigs };

LoadErrors loadAssetPass(std::string_view text, const std::string& file, AssetDatabase& db,
                         Pass pass) {
    Json doc;
    LoadErrors errors = parseJsonText(text, file, doc);
    // The rigs pass stays silent about broken text, because the pass before it has already
    // reported the same error.
    if (!errors.empty())
        return pass == Pass::OnlyRigs ? LoadErrors{} : errors;
    if (!doc.is_object())
        return pass == Pass::OnlyRigs
                   ? LoadErrors{}
                   : LoadErrors{file + ": expected an object with \"sprites\", \"clips\", " +
                                "\"animations\" or \"rigs\""};
    const bool others = pass != Pass::OnlyRigs, rigs = pass != Pass::AllButRigs;
    for (auto& [key, section] : doc.items()) {
        if (key == "sprites") {
            if (others)
                readSection<Sprite>(section, file, "sprites", db, errors, readSprite);
        } else if (key == "clips") {
            if (others)
                readSection<AudioClip>(section, file, "clips", db, errors, readClip);
        } else if (key == "animations") {
            if (others)
                readSection<AnimationClip>(section, file, "animations", db, errors, readAnimation);
        } else if (key != "rigs" && others) {
            // Also limited to the passes that read the other kinds, so a directory load names an
            // unknown key once and not twice.
            errors.push_back(file + ": unknown key " + inQuotes(key) +
                             " (expected sprites, clips, animations, rigs)");
        }
    }
    // Looked up after the loop, so the sprites of this document are in db first, wherever "rigs"
    // stands in it.
    if (rigs)
        if (auto r = doc.find("rigs"); r != doc.end())
            readRigSection(*r, file, db, errors);
    return errors;
}

}  // namespace

LoadErrors loadAssetText(std::string_view text, const std::string& file, AssetDatabase& db) {
    return loadAssetPass(text, file, db, Pass::All);
}

LoadErrors loadAssetDirectory(const std::filesystem::path& dir, AssetDatabase& db) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder that does not exist is not an error; it adds nothing and gives an empty list.
    if (!fs::is_directory(dir, ec))
        return {};
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // The order of a directory listing is unspecified. Sorting fixes the order of the errors and
    // decides which of two equal names comes first and is kept.
    std::sort(files.begin(), files.end());
    LoadErrors errors;
    const std::string folder = dir.filename().string();
    // Kept in memory so that both passes work on the same text. A file that cannot be read is
    // reported once and is in neither pass.
    std::vector<std::pair<std::string, std::string>> texts;  // name, text
    for (auto& path : files) {
        const std::string name = folder + "/" + path.filename().string();
        std::string text, why;
        if (!readTextFile(path, text, &why)) {
            errors.push_back(name + ": " + why);
            continue;
        }
        texts.emplace_back(name, std::move(text));
    }
    // The pass is the outer loop, so the other assets of every file are in before the first rig: a
    // rig in a.json can use a sprite from z.json.
    for (Pass pass : {Pass::AllButRigs, Pass::OnlyRigs})
        for (auto& [name, text] : texts)
            for (auto& e : loadAssetPass(text, name, db, pass))
                errors.push_back(std::move(e));
    return errors;
}

}  // namespace engine
