/*
 * Feeds short JSON texts to the scene loader, the JSON reader and the asset loader, and checks
 * what they build or which errors they return. The scene tests share a fixture that registers
 * three small component types and fills a world from text, with a database holding one sprite. One
 * of these types writes its lifecycle calls to a list reached through a global pointer, which the
 * fixture sets on construction and clears on destruction. Most scene tests go through the full
 * load; one calls the parse and build stages separately to make the build fail late. The later
 * tests need no world.
 */
#include "platform/io/scene_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/io/asset_files.h"
#include "platform/render/sprite.h"
#include "platform/scene/layers.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Where probes write their calls. It points into the running fixture and is null otherwise, so
// probes outside a fixture write nothing.
std::vector<std::string>* gTrace = nullptr;

// Has a member for each kind of value the tests set from JSON: plain values, a colour, a vector,
// references to an object, a transform or a component, a list of references, an asset and a layer
// set.
struct Probe : Component {
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Color tint;
    Vec3 offset;
    // The three single references are written in JSON as an object path. The type of the member
    // decides what is stored: the object, its transform, or its Probe, and a missing Probe is an
    // error.
    Ref<GameObject> target;
    Ref<Transform> point;
    Ref<Probe> partner;
    std::vector<Ref<GameObject>> others;
    std::shared_ptr<const Sprite> look;
    LayerSet layers;
    // What awake saw of the references, to prove fields are set before it.
    std::string partnerSeenInAwake;

    // Adds an entry such as "A.awake", so one list shows the order of calls across objects.
    void note(const char* what) {
        if (gTrace)
            gTrace->push_back(gameObject().name() + "." + what);
    }
    void awake() override {
        note("awake");
        // Copies the partner's label at this moment, since a look after loading could not tell
        // whether the reference was there when awake ran.
        if (partner)
            partnerSeenInAwake = partner->label;
    }
    void onEnable() override { note("enable"); }
};

// Has no fields, for the cases where just the presence or the enabled state of a component
// matters.
struct Marker : Component {};

// Needs its "target" and a child named "Handle".
struct Picky : Component {
    Ref<GameObject> target;
    // Reports both faults when both are present instead of stopping at the first. A fault in a
    // field is given with the field's name, so the message can point at it; the missing child
    // concerns the component as a whole.
    void checkSetup(SetupCheck& check) const override {
        if (!target)
            check.field("target", "is empty");
        if (!transform().find("Handle"))
            check.problem("needs a child named \"Handle\"");
    }
};

class SceneFileTest : public ::testing::Test {
  protected:
    // The strings given here are the keys accepted under "fields"; a key that is not registered is
    // an error. The sprite "door" is the one asset that scenes can name.
    SceneFileTest() {
        types.add<Probe>("Probe")
            .field<&Probe::count>("count")
            .field<&Probe::speed>("speed")
            .field<&Probe::flag>("flag")
            .field<&Probe::label>("label")
            .field<&Probe::tint>("tint")
            .field<&Probe::offset>("offset")
            .field<&Probe::target>("target")
            .field<&Probe::point>("point")
            .field<&Probe::partner>("partner")
            .field<&Probe::others>("others")
            .field<&Probe::look>("look")
            .field<&Probe::layers>("layers");
        types.add<Marker>("Marker");
        types.add<Picky>("Picky").field<&Picky::target>("target");
        world.setTypeRegistry(&types);
        auto door = std::make_shared<Sprite>();
        door->name = "door";
        assets.add(door);
        gTrace = &trace;
    }
    // Members are destroyed after this body runs, and `trace` goes before `world`, so the pointer
    // must be cleared here, before the list it points to is gone.
    ~SceneFileTest() override { gTrace = nullptr; }

    // Goes through the full load and collects the ids of the root objects in `roots`.
    LoadErrors load(const std::string& text) {
        return loadSceneText(world, text, "scenes/Test.json", assets, &roots);
    }
    // Counts objects by walking the world, so leftovers of a failed load show up even when they
    // are missing from `roots`.
    int objectCount() {
        int n = 0;
        world.forEachObject([&](GameObject&) { ++n; });
        return n;
    }

    TypeRegistry types;
    AssetDatabase assets;
    World world;
    std::vector<std::string> trace;
    // Ids, not pointers; world.object() turns one back into an object.
    std::vector<std::uint64_t> roots;
};

// One scene that uses the short and the long forms of the values, with references that point both
// backwards and forwards in the file.
TEST_F(SceneFileTest, BuildsObjectsTransformsComponentsAndFields) {
    auto errors = load(R"({
      "objects": [
        {"name": "Room", "tag": "Ground", "layer": "InteractableObject",
         "transform": {"position": [1, 2], "rotation": 90, "scale": [2, 3]},
         "components": [
           {"type": "Probe", "fields": {
              "count": 3, "speed": 1.5, "flag": true, "label": "kitchen",
              "tint": "#ff000080", "offset": [1, 2, 3],
              "target": "Shelf/Cup", "point": "Room/Spot", "partner": "Shelf/Cup",
              "others": ["Room", "Shelf", null], "look": "door"}},
           {"type": "Marker", "enabled": false}
         ],
         "children": [
           {"name": "Spot", "transform": {"rotation": [0, 0, 45]}},
           {"name": "Hidden", "active": false}
         ]},
        {"name": "Shelf", "layer": 5, "children": [
           {"name": "Cup", "components": [{"type": "Probe", "fields": {"label": "cup"}}]}]}
      ]})");
    ASSERT_THAT(errors, IsEmpty());
    // The scene has five objects, but just the two top-level ones are returned, in file order.
    ASSERT_EQ(roots.size(), 2u);
    GameObject& room = *world.object(roots[0]);
    EXPECT_EQ(room.name(), "Room");
    EXPECT_EQ(room.tag(), "Ground");
    // A layer may be given by name, as here, or by number, as for "Shelf".
    EXPECT_EQ(room.layer(), Layers::nameToLayer("InteractableObject"));
    // Two numbers are enough for a position or a scale: the missing z becomes 0 for the position
    // and 1 for the scale.
    EXPECT_EQ(room.transform().localPosition(), (Vec3{1, 2, 0}));
    // A single number turns the object about z; the child "Spot" gives three angles instead.
    // Angles are compared with a tolerance because they may not come back exactly as they were
    // written.
    EXPECT_NEAR(room.transform().localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(room.transform().localScale(), (Vec3{2, 3, 1}));
    EXPECT_EQ(world.object(roots[1])->layer(), 5);
    ASSERT_EQ(room.transform().childCount(), 2);
    EXPECT_NEAR(room.transform().child(0)->localEulerAngles().z, 45, 1e-3);
    EXPECT_FALSE(world.findPath("Room/Hidden")->activeSelf());

    auto* p = room.getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "kitchen");
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    GameObject* cup = world.findPath("Shelf/Cup");
    EXPECT_EQ(p->target.get(), cup);
    // The path names an object, and the reference holds that object's transform.
    EXPECT_EQ(p->point.get(), &world.findPath("Room/Spot")->transform());
    EXPECT_EQ(p->partner.get(), cup->getComponent<Probe>());
    // A null in the list keeps its place as an empty reference, so the list has three items and
    // not two.
    ASSERT_EQ(p->others.size(), 3u);
    EXPECT_EQ(p->others[1].get(), world.object(roots[1]));
    EXPECT_EQ(p->others[2].get(), nullptr);
    // Compares pointers: the component shares the sprite held by the database.
    EXPECT_EQ(p->look, assets.get<Sprite>("door"));
    // A reference to an object later in the file was set before awake ran.
    EXPECT_EQ(p->partnerSeenInAwake, "cup");
    EXPECT_FALSE(room.getComponent<Marker>()->enabled());
}

// Within a phase the order is parent before children, children in file order, then the next root.
// "Off" is missing from the trace altogether, and "A2" appears under awake alone.
TEST_F(SceneFileTest, ActivatesTheWholeSceneAwakeFirstThenEnable) {
    auto errors = load(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}], "children": [
           {"name": "A1", "components": [{"type": "Probe"}]},
           {"name": "Off", "active": false, "components": [{"type": "Probe"}]},
           {"name": "A2", "components": [{"type": "Probe", "enabled": false}]}]},
        {"name": "B", "components": [{"type": "Probe"}]}]})");
    ASSERT_THAT(errors, IsEmpty());
    // Inactive objects are not woken; a disabled component wakes but is not enabled.
    // Every awake of the scene comes before any enable, across roots too.
    EXPECT_THAT(trace, ElementsAre("A.awake", "A1.awake", "A2.awake", "B.awake", "A.enable",
                                   "A1.enable", "B.enable"));
}

// Two children named "Point" load as long as no reference goes through that name. The table below
// has the opposite case, where "Room/Point" is refused as ambiguous.
TEST_F(SceneFileTest, DuplicateSiblingNamesAreFineUntilAPathNeedsThem) {
    EXPECT_THAT(load(R"({"objects": [{"name": "Room", "children": [
        {"name": "Point"}, {"name": "Point"}]}, {"name": "Room2"}]})"),
                IsEmpty());
    EXPECT_EQ(world.findPath("Room")->transform().childCount(), 2);
}

// A scene text with one fault and a part of the message it must give. Columns count from 1: in the
// first row of the table 26 characters come before the second comma, so the error is at column 27.
// An object without a name is called by its place among its siblings, "#2" for the second.
struct BadScene {
    const char* text;
    const char* error;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class BadSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, ReportsTheSpotAndBuildsNothing) {
    const BadScene& row = GetParam();
    auto errors = load(row.text);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("scenes/Test.json: "));
    // Looks through the whole list, because one fault may lead to more than one message; the first
    // must still name the file.
    EXPECT_THAT(errors, testing::Contains(HasSubstr(row.error)));
    // Three signs that nothing stayed: no objects in the world, no lifecycle calls on probes, and
    // no root ids handed back.
    EXPECT_EQ(objectCount(), 0);
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_THAT(roots, IsEmpty());
}

// Each bad file also holds valid objects before the fault, so a loader that
// stops half-way would leave them behind.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneTest,
    ::testing::Values(
        BadScene{R"({"objects": [{"name": "A",, }]})", "line 1, column 27: syntax error"},
        BadScene{"{\n  \"objects\": [\n    {\"name\": \"A\"\n  ]\n}", "line 4, column 3"},
        BadScene{R"({"objects": [{"name": "A", "name": "B"}]})",
                 "key \"name\" appears twice in one object"},
        BadScene{R"({"objekts": []})", "unknown key \"objekts\""},
        BadScene{R"([1])", "expected an object with \"objects\""},
        BadScene{R"({"objects": [{"name": "Ok"}, {"tag": "x"}]})",
                 "object \"#2\": needs a \"name\""},
        BadScene{R"({"objects": [{"name": "Room", "posiiton": [1, 2]}]})",
                 "object \"Room\": unknown key \"posiiton\""},
        BadScene{R"({"objects": [{"name": "Room", "layer": "Nowhere"}]})",
                 "object \"Room\": unknown layer \"Nowhere\""},
        BadScene{R"({"objects": [{"name": "Room", "transform": {"position": [1]}}]})",
                 "object \"Room\": transform \"position\": expected [x, y] or [x, y, z]"},
        BadScene{R"({"objects": [{"name": "Room", "transform": {"rotation": [1, 2]}}]})",
                 "object \"Room\": transform \"rotation\": expected degrees"},
        BadScene{R"({"objects": [{"name": "Room", "children": [
                    {"name": "Cup", "components": [{"type": "Nope"}]}]}]})",
                 "object \"Room/Cup\": component \"Nope\": unknown component type"},
        BadScene{R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"cuont": 1}}]}]})",
                 "object \"Room\": component \"Probe\": field \"cuont\": unknown field"},
        BadScene{R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"count": "three"}}]}]})",
                 "object \"Room\": component \"Probe\": field \"count\": expected a whole number"},
        BadScene{R"({"objects": [{"name": "Room", "components": [{"type": "Probe"},
                    {"type": "Probe", "fields": {"flag": 1}}]}]})",
                 "component \"Probe\" #2: field \"flag\": expected true or false"},
        BadScene{R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"target": "Room/Ghost"}}]}]})",
                 "field \"target\": no object \"Room/Ghost\""},
        BadScene{R"({"objects": [{"name": "Room", "children": [{"name": "Point"},
                    {"name": "Point"}], "components": [
                    {"type": "Probe", "fields": {"others": ["Room", "Room/Point"]}}]}]})",
                 "field \"others\": path \"Room/Point\" is ambiguous: 2 objects named \"Point\" "
                 "under \"Room\""},
        BadScene{R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"partner": "Plain"}}]}, {"name": "Plain"}]})",
                 "field \"partner\": object \"Plain\" has no such component"},
        BadScene{
            R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"look": "nope"}}]}]})",
            "object \"Room\": component \"Probe\": field \"look\": no sprite named \"nope\""},
        BadScene{
            R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"layers": ["Interactable"]}}]}]})",
            "field \"layers\": item 0: no layer named \"Interactable\" (layers: Default (0), "},
        BadScene{R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"layers": [8, 32]}}]}]})",
                 "field \"layers\": item 1: expected a layer name or a number from 0 to 31"},
        BadScene{R"({"objects": [{"name": "Room", "components": [
                    {"type": "Probe", "fields": {"layers": 4294967296}}]}]})",
                 "field \"layers\": a layer mask is a 32-bit number"}));

// A number means a layer inside a list but a whole mask on its own, so [8] and 256 select the same
// single layer.
TEST_F(SceneFileTest, LayerSetsTakeNamesLayerNumbersOrAMask) {
    struct Case {
        const char* value;
        LayerMask mask;
    };
    // The second row sets bits 0, 9 and 10: 1 + 512 + 1024 = 1537. -1 has all 32 bits set and so
    // selects all layers; an empty list selects none.
    const Case cases[] = {
        {R"(["InteractableObject"])", 1u << 8},
        {R"(["Default", 9, "Ground"])", 1u | 1u << 9 | 1u << 10},
        {R"("Character")", 1u << 9},
        {"256", 256},
        {"-1", Layers::kAll},
        {"[]", 0},
    };
    for (const auto& c : cases) {
        // Empties the world between cases, so that the lookup of "Room" below finds the object
        // just loaded and not the one before it.
        world.clearScene();
        roots.clear();
        ASSERT_THAT(load(std::string(R"({"objects": [{"name": "Room", "components": [{"type": )"
                                     R"("Probe", "fields": {"layers": )") +
                         c.value + "}}]}]}"),
                    IsEmpty())
            << c.value;
        EXPECT_EQ(world.find("Room")->getComponent<Probe>()->layers.mask, c.mask) << c.value;
    }
}

TEST_F(SceneFileTest, BuildRemovesEverythingItMadeWhenAFieldFails) {
    // Straight to the build stage (no scratch check): the bad reference is
    // only found after every object exists in the live world.
    SceneDescription scene;
    // Parsing succeeds although "Ghost" does not exist, because paths are resolved in the build
    // stage.
    ASSERT_THAT(parseScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "components": [{"type": "Probe", "fields": {"target": "Ghost"}}]}]})",
                           "scenes/Test.json", types, scene),
                IsEmpty());
    // "A" is valid and comes first, so the build has to take back an object that had no fault of
    // its own.
    SceneBuild build = buildScene(world, scene, assets);
    EXPECT_THAT(build.errors, ElementsAre(HasSubstr("object \"B\": component \"Probe\": field "
                                                    "\"target\": no object \"Ghost\"")));
    EXPECT_EQ(objectCount(), 0);
    // References are resolved before the scene is activated, so not even the valid probe on "A"
    // was woken.
    EXPECT_THAT(trace, IsEmpty());
    // The world is usable afterwards: a new object still runs its lifecycle.
    world.createObject("later").addComponent<Probe>();
    EXPECT_THAT(trace, ElementsAre("later.awake", "later.enable"));
}

// The fields parse and resolve here; it is the component's own check that refuses the scene. Both
// of its complaints are returned, with the full path of the object, and "Marker" beside it adds
// none.
TEST_F(SceneFileTest, ASetupAComponentRefusesIsALoadErrorAndNothingIsBuilt) {
    auto errors = load(R"({"objects": [{"name": "Door", "children": [{"name": "Frame",
        "components": [{"type": "Marker"}, {"type": "Picky"}]}]}]})");
    EXPECT_THAT(errors, ElementsAre("scenes/Test.json: object \"Door/Frame\": component "
                                    "\"Picky\": field \"target\": is empty",
                                    "scenes/Test.json: object \"Door/Frame\": component "
                                    "\"Picky\": needs a child named \"Handle\""));
    EXPECT_EQ(objectCount(), 0);
    EXPECT_THAT(trace, IsEmpty());
    // The corrected scene loads into the same world. A component may refer to the object it sits
    // on, and "Handle" is a direct child, as the check asks.
    EXPECT_THAT(load(R"({"objects": [{"name": "Door", "components": [{"type": "Picky",
        "fields": {"target": "Door"}}], "children": [{"name": "Handle"}]}]})"),
                IsEmpty());
}

// --- the JSON reader every data file goes through ----------------------------

TEST(JsonTextTest, TakesCommentsAndKeepsFileOrder) {
    Json doc;
    ASSERT_THAT(parseJsonText("// a room\n{\"b\": 1, /* why */ \"a\" /* here too */ : "
                              "[2, {\"b\": 3, \"a\": \"x\"}]}",
                              "f.json", doc),
                IsEmpty());
    // The same key in another object is fine.
    EXPECT_EQ(doc.dump(), R"({"b":1,"a":[2,{"b":3,"a":"x"}]})");
}

TEST(JsonTextTest, FaultsNameTheirSpot) {
    // `errors` is the complete list expected, in order of position in the text. For the overflow
    // the column is the last character of the number: 1e999 starts at 8 and ends at 12.
    struct Row {
        const char* text;
        std::vector<std::string> errors;
    } rows[] = {
        {"{\"a\": 1,\n  \"b\": {\"a\": 2, \"a\": 3},\n  \"a\": 4}",
         {"f.json: line 2, column 17: key \"a\" appears twice in one object",
          "f.json: line 3, column 3: key \"a\" appears twice in one object"}},
        // Quotes inside keys and comments do not throw the count off.
        {R"({"a\"": 1, /* "a\"": */ "a\"": 2})",
         {"f.json: line 1, column 25: key \"a\"\" appears twice in one object"}},
        {"{\"a\": 1, // \"a\": no\n \"a\": 2}",
         {"f.json: line 2, column 2: key \"a\" appears twice in one object"}},
        // A syntax error after a repeated key is the only thing reported.
        {"{\"a\": 1, \"a\": 2,}", {"f.json: line 1, column 17: syntax error"}},
        {"{\"a\": [1e999]}", {"f.json: line 1, column 12: number overflow parsing '1e999'"}},
        {"{\"a\": 1} x", {"f.json: line 1, column 10: syntax error"}},
        {"", {"f.json: line 1, column 1: syntax error"}},
    };
    for (const Row& row : rows) {
        Json doc;
        auto errors = parseJsonText(row.text, "f.json", doc);
        // Stops on a different count, so the loop below can index both lists.
        ASSERT_EQ(errors.size(), row.errors.size()) << row.text;
        // Compares just the start, because the reader may add details after the words "syntax
        // error".
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_THAT(errors[i], testing::StartsWith(row.errors[i])) << row.text;
    }
}

// --- asset files -------------------------------------------------------------

TEST(AssetFileTest, ReadsSpritesClipsAndAnimations) {
    // One file holds all three kinds of asset, each stored under its key and fetched by type and
    // name.
    AssetDatabase db;
    auto errors = loadAssetText(R"({
      "sprites": {"cup": {"size": [1, 2], "pivot": [0.5, 0], "border": [0.1, 0, 0.1, 0],
        "shapes": [{"kind": "polygon", "points": [[0, 0], [1, 0], [0.5, 1]], "fill": "#00ff00",
                    "outline": [0, 0, 0, 1], "outlineWidth": 0.05},
                   {"kind": "rounded", "min": [0.1, 0.1], "max": [0.9, 0.5], "cornerRadius": 0.2}],
        "label": "Cup", "labelColor": "#112233"},
        "photo": {"image": "images/photo.png"}},
      "clips": {"ding": {"length": 0.5, "notes": [
          {"wave": "triangle", "frequency": 880, "frequencyEnd": 440, "attack": 0.02,
           "release": 0.2, "volume": 0.4},
          {"wave": "noise", "frequency": 100}]},
        "door": {"file": "sounds/door.wav"}},
      "animations": {"open": {"length": 2, "loop": true,
        "tracks": [{"path": "Lid", "property": "position", "keys": [[0, 0, 0], [2, 1, 2, 3]]},
                   {"property": "scale", "keys": [[0, 2, 2]]},
                   {"property": "active", "keys": [[0, true], [1, 0]]}],
        "events": [{"time": 1.5, "function": "Done", "string": "x"},
                   {"time": 0.5, "function": "Half", "float": 0.25}]}}
    })",
                                "assets/a.json", db);
    ASSERT_THAT(errors, IsEmpty());
    auto cup = db.get<Sprite>("cup");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->name, "cup");
    EXPECT_EQ(cup->size, (Vec2{1, 2}));
    EXPECT_EQ(cup->pivot, (Vec2{0.5f, 0}));
    // The four border numbers are kept in the order written.
    EXPECT_FLOAT_EQ(cup->border[0], 0.1f);
    ASSERT_EQ(cup->shapes.size(), 2u);
    EXPECT_EQ(cup->shapes[0].kind, SpriteShape::Kind::Polygon);
    EXPECT_EQ(cup->shapes[0].points.size(), 3u);
    // A colour of six digits has no alpha part and becomes opaque, alpha 1.
    EXPECT_EQ(cup->shapes[0].fill, (Color{0, 1, 0, 1}));
    EXPECT_EQ(cup->shapes[1].kind, SpriteShape::Kind::RoundedRect);
    EXPECT_EQ(cup->label, "Cup");
    // The image is kept as a file name; the picture itself is not needed for the sprite to load.
    // The same holds for the sound file of "door" further down.
    EXPECT_EQ(db.get<Sprite>("photo")->imageFile, "images/photo.png");

    auto ding = db.get<AudioClip>("ding");
    ASSERT_NE(ding, nullptr);
    // The notes of a clip become its recipe, in file order. Frequencies are compared as floats.
    ASSERT_EQ(ding->recipe.size(), 2u);
    EXPECT_EQ(ding->recipe[0].wave, SoundRecipe::Wave::Triangle);
    EXPECT_FLOAT_EQ(ding->recipe[0].frequencyEnd, 440);
    // No sweep given: the note holds its pitch.
    EXPECT_FLOAT_EQ(ding->recipe[1].frequencyEnd, 100);
    EXPECT_EQ(db.get<AudioClip>("door")->file, "sounds/door.wav");

    auto open = db.get<AnimationClip>("open");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->loop);
    ASSERT_EQ(open->tracks.size(), 3u);
    EXPECT_EQ(open->tracks[0].path, "Lid");
    // A key is written as its time followed by its values, so [2, 1, 2, 3] is time 2 with values
    // 1, 2 and 3, and value[2] is 3.
    EXPECT_FLOAT_EQ(open->tracks[0].keys[1].value[2], 3);
    EXPECT_FLOAT_EQ(open->tracks[1].keys[0].value[2], 1);  // scale z defaults to 1
    // On and off are stored as numbers too: true becomes 1, and the track may also write 0
    // directly.
    EXPECT_FLOAT_EQ(open->tracks[2].keys[0].value[0], 1);
    ASSERT_EQ(open->events.size(), 2u);
    EXPECT_EQ(open->events[0].function, "Half");  // in time order
    // The kind of argument follows from which key the event gives, here "float"; the other event
    // gives "string".
    EXPECT_EQ(open->events[0].argKind, AnimationEvent::ArgKind::Float);
    EXPECT_EQ(open->events[1].stringArg, "x");
}

TEST(AssetFileTest, BadAssetsAreNamedAndLeftOutWhileGoodOnesLoad) {
    struct Row {
        const char* text;
        const char* error;
    };
    // Indexes in messages start at 0, so "shapes[1].kind" is the second shape. In the row on time
    // order, keys[1] is named because its time 0.5 comes after a key at time 1. The last two rows
    // fail outside a single asset, so their messages name the file and either the key or the
    // position.
    const Row rows[] = {
        {R"({"sprites": {"cup": {"size": [1, 1], "shapes": [{"kind": "rect"},
            {"kind": "star"}]}}})",
         "assets/a.json: sprite \"cup\": field \"shapes[1].kind\": expected one of rect, rounded"},
        {R"({"sprites": {"cup": {"shapes": [{"kind": "rect", "fill": "red"}]}}})",
         "sprite \"cup\": field \"shapes[0].fill\": expected \"#rrggbb\""},
        {R"({"sprites": {"cup": {"shapes": [{"kind": "polygon", "points": [[0, 0]]}]}}})",
         "field \"shapes[0].points\": a polygon needs at least 3 points"},
        {R"({"sprites": {"cup": {"image": "../../etc/passwd"}}})",
         "sprite \"cup\": field \"image\": file name must stay inside the content folder"},
        {R"({"sprites": {"cup": {"sise": [1, 1]}}})", "sprite \"cup\": field \"sise\": unknown"},
        {R"({"clips": {"ding": {"notes": [{"wave": "sine", "volume": 2}]}}})",
         "clip \"ding\": field \"notes[0].volume\": must be between 0 and 1"},
        {R"({"clips": {"ding": {"length": 1}}})", "clip \"ding\": needs either a \"file\""},
        {R"({"animations": {"a": {"tracks": [{"property": "position",
            "keys": [[1, 0, 0], [0.5, 1, 1]]}]}}})",
         "animation \"a\": field \"tracks[0].keys[1]\": keys must be in time order"},
        {R"({"animations": {"a": {"tracks": [{"property": "color", "keys": [[0, 1]]}]}}})",
         "field \"tracks[0].keys[0]\": expected [t, r, g, b]"},
        {R"({"animations": {"a": {"events": [{"time": 1, "function": "F", "int": 1,
            "string": "s"}]}}})",
         "field \"events[0].string\": an event takes at most one argument"},
        {R"({"animations": {"a": {"length": 0}}})", "field \"length\": must be more than 0"},
        {R"({"sprite": {}})", "assets/a.json: unknown key \"sprite\""},
        {"{\"sprites\": {\n  \"cup\": {\"size\": [1 1]}}}", "assets/a.json: line 2, column"},
    };
    for (const Row& row : rows) {
        // A database of its own per row, so that names reused between rows do not clash.
        AssetDatabase db;
        auto errors = loadAssetText(row.text, "assets/a.json", db);
        EXPECT_THAT(errors, testing::Contains(HasSubstr(row.error))) << row.text;
        // The rows use the names "cup" and "a" for their sprites and animations, so these two
        // checks cover whichever of them a row holds.
        EXPECT_EQ(db.get<Sprite>("cup"), nullptr) << row.text;
        EXPECT_EQ(db.get<AnimationClip>("a"), nullptr) << row.text;
    }
    AssetDatabase db;
    // A width of 0 is refused, while the empty "good" takes its defaults. The fault costs the file
    // just the one sprite.
    auto errors =
        loadAssetText(R"({"sprites": {"bad": {"size": [0, 1]}, "good": {}}})", "assets/a.json", db);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("sprite \"bad\": field \"size\"")));
    EXPECT_NE(db.get<Sprite>("good"), nullptr);
    // A second definition of a name is an error; the first one stays.
    errors = loadAssetText(R"({"sprites": {"good": {"label": "again"}}})", "assets/b.json", db);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("assets/b.json: sprite \"good\": defined twice")));
    // The empty label is that of the first definition, so the refused one changed nothing. This
    // part needs the database from the load before it.
    EXPECT_EQ(db.get<Sprite>("good")->label, "");
}

}  // namespace
}  // namespace engine
