/*
 * Checks the JSON text that a world is dumped as, starting with number formatting and layout on
 * their own and going on to whole dumps of a small scene. For those, a registry says which members
 * are written, a fixed scene supplies the objects, and a script played frame by frame supplies the
 * pointer input. The follower component turns that input into positions, events and a process-wide
 * count, so the run leaves marks that can be compared. That count outlives each world and must be
 * reset before a run, or equal scripts would give different text.
 */
#include "platform/io/dump.h"
#include "platform/io/internal/dump_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/input.h"
#include "platform/io/script.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

TEST(DumpNumbers, FixedFormatWithoutNoise) {
    struct Case {
        double value;
        const char* text;
    };
    // Six significant digits are kept, so 359.99999 becomes 360 and 0.1f loses its float noise.
    // Negative zero and the tiny values become a plain 0, which keeps meaningless differences out
    // of a dump. JSON has no NaN or infinity, hence null.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {-0.0, "0"},
        {1e-9, "0"},
        {-4.3e-8, "0"},
        {1.0 / 3.0, "0.333333"},
        {123456789.0, "1.23457e+08"},
        {359.99999, "360"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDumpNumber(c.value), c.text) << c.value;
}

TEST(DumpJson, EscapesAndLayout) {
    Json j = Json::object();
    j["name"] = "a \"b\"\\\n\x01";
    j["list"] = Json::array({1, 2.5, -0.0});
    j["nested"] = Json::array({Json::object({{"k", true}}), nullptr});
    j["empty"] = Json::object();
    std::string text = writeDumpJson(j);
    // Keys stay in the order they were inserted. A list of plain values stays on one line, while a
    // list holding an object gets a line for each item.
    EXPECT_EQ(text,
              "{\n"
              "  \"name\": \"a \\\"b\\\"\\\\\\n\\u0001\",\n"
              "  \"list\": [1, 2.5, 0],\n"
              "  \"nested\": [\n"
              "    {\n"
              "      \"k\": true\n"
              "    },\n"
              "    null\n"
              "  ],\n"
              "  \"empty\": {}\n"
              "}\n");
    // Parsing the text back must restore the quotes, backslash, newline and control character.
    EXPECT_EQ(Json::parse(text)["name"], j["name"]);
}

// A process-wide count, as the game's class-wide fields are.
struct Tally {
    static inline int drops = 0;
};

// Follows the pointer while it is held and counts its frames; enough
// behaviour for a scripted run to leave a trace in the dump.
class Follower : public Component {
  public:
    int frames = 0;
    float speed = 1;
    std::string label = "cup";
    Ref<GameObject> target;
    void update() override {
        // Counts every update, held or not, so the total equals the number of frames stepped.
        ++frames;
        // Any held pointer moves the object, wherever it was pressed; there is no hit test. The
        // last pointer position therefore decides where the cup ends up.
        if (world().input().pointerHeld())
            transform().setPosition(world().physics().pointerWorldPoint());
        if (world().input().pointerUp()) {
            // The event and the count are made together on release, so a dump must show the same
            // number of both.
            world().events().add(world().time().unscaledTime(), "test.drop", gameObject().name());
            ++Tally::drops;
        }
    }
};

// Left out of the registry on purpose: the dump must still list it, by a type name and with no
// fields.
class Unregistered : public Component {};

TypeRegistry testTypes() {
    // Fields and state land in separate objects of the dump. Both state and class-wide values can
    // be a member or a function evaluated when read, as "held" and "twice" are.
    TypeRegistry r;
    r.add<Follower>("Follower")
        .field<&Follower::speed>("speed")
        .field<&Follower::label>("label")
        .field<&Follower::target>("target")
        .state<&Follower::frames>("frames")
        .state("held", [](const Follower& f) { return f.world().input().pointerHeld(); });
    r.classWide<&Tally::drops>("Tally", "drops").classWide("Tally", "twice", [] {
        return Tally::drops * 2;
    });
    registerRenderTypes(r);
    registerPhysicsTypes(r);
    return r;
}

void buildScene(World& world) {
    // The tests find objects by index, so the creation order Room, Cup, Hidden, Thread matters, as
    // does the order in which Cup gets its components.
    GameObject& room = world.createObject("Room");
    GameObject& cup = world.createObject("Cup", &room.transform());
    cup.setTag("Prop");
    cup.setLayer(8);
    cup.transform().setLocalPosition({1, 2, 0});
    cup.transform().setLocalEulerAngles({0, 0, 90});
    cup.transform().setLocalScale({0.5f, 0.5f, 1});
    auto& follower = cup.addComponent<Follower>();
    follower.target = Ref<GameObject>(room);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "cup_blue";
    auto& sr = cup.addComponent<SpriteRenderer>();
    sr.setSprite(sprite);
    sr.sortingLayerName = "Drag_Layer";
    sr.sortingOrder = 7;
    sr.color = {1, 0.5f, 0.25f, 1};
    cup.addComponent<BoxCollider2D>();
    cup.addComponent<Unregistered>().setEnabled(false);
    GameObject& hidden = world.createObject("Hidden", &room.transform());
    hidden.setActive(false);
    hidden.setLayer(20);  // a layer without a name
    GameObject& thread = world.createObject("Thread", &room.transform());
    thread.transform().setPosition({1, 1, 0});
    auto& line = thread.addComponent<LineRenderer>();
    line.useWorldSpace = false;
    line.positions = {{0, 0, 0}, {2, -1, 0}};
}

std::string scriptedDump(const std::string& script) {
    Tally::drops = 0;
    // The world keeps a pointer to the registry, so the registry is declared first and is
    // destroyed after it.
    TypeRegistry types = testTypes();
    World world;
    world.setTypeRegistry(&types);
    buildScene(world);
    ParsedScript s = parseScript(script);
    EXPECT_TRUE(s.ok()) << s.error;
    ScriptPlayer player(s.commands, 1.0f / 60.0f);
    std::string error;
    // Five extra frames run after the script, so the world settles before it is dumped.
    for (std::int64_t i = 0; i < player.totalFrames() + 5; ++i) {
        FrameInput f;
        // The player fills in the frame's input, so it has to run before the step that uses it.
        EXPECT_TRUE(player.nextFrame(world, f, error)) << error;
        world.step(f);
    }
    // Logged after the last step, which makes it the final event.
    world.log("done");
    return dumpWorld(world, "Kitchen");
}

TEST(Dump, ObjectsComponentsRenderersAndEvents) {
    Json d = Json::parse(scriptedDump("wait 0.1"));
    EXPECT_EQ(d["scene"], "Kitchen");
    // 0.1 seconds at 60 frames a second is 6 frames, and the 5 extra ones make 11.
    EXPECT_EQ(d["frame"], 11);
    ASSERT_EQ(d["objects"].size(), 4u);
    const Json& room = d["objects"][0];
    const Json& cup = d["objects"][1];
    const Json& hidden = d["objects"][2];
    const Json& thread = d["objects"][3];
    EXPECT_EQ(room["path"], "Room");
    EXPECT_EQ(room["parent"], nullptr);
    EXPECT_EQ(cup["path"], "Room/Cup");
    EXPECT_EQ(cup["parent"], "Room");
    EXPECT_EQ(cup["tag"], "Prop");
    // A layer with a name is written as that name; layer 20 has none and stays a number.
    EXPECT_EQ(cup["layer"], "InteractableObject");
    EXPECT_EQ(hidden["layer"], 20);
    EXPECT_EQ(cup["localPosition"], Json::parse("[1, 2, 0]"));
    EXPECT_EQ(cup["localRotation"], Json::parse("[0, 0, 90]"));
    EXPECT_EQ(cup["localScale"], Json::parse("[0.5, 0.5, 1]"));
    EXPECT_EQ(hidden["activeSelf"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);

    ASSERT_EQ(cup["renderers"].size(), 1u);
    EXPECT_EQ(cup["renderers"][0]["kind"], "SpriteRenderer");
    EXPECT_EQ(cup["renderers"][0]["sortingLayer"], "Drag_Layer");
    EXPECT_EQ(cup["renderers"][0]["order"], 7);
    EXPECT_EQ(cup["renderers"][0]["sprite"], "cup_blue");
    EXPECT_EQ(cup["renderers"][0]["color"], Json::parse("[1, 0.5, 0.25, 1]"));

    const Json& comps = cup["components"];
    ASSERT_EQ(comps.size(), 4u);
    EXPECT_EQ(comps[0]["type"], "Follower");
    EXPECT_EQ(comps[0]["fields"], Json::parse(R"({"speed": 1, "label": "cup", "target": "Room"})"));
    EXPECT_EQ(comps[0]["state"], Json::parse(R"({"frames": 11, "held": false})"));
    EXPECT_FALSE(comps[1].contains("state"));  // nothing registered for sprites
    EXPECT_EQ(comps[1]["type"], "SpriteRenderer");
    EXPECT_EQ(comps[1]["fields"]["sortingOrder"], 7);
    EXPECT_EQ(comps[2]["type"], "BoxCollider2D");
    EXPECT_THAT(comps[3]["type"].get<std::string>(), ::testing::HasSubstr("Unregistered"));
    EXPECT_EQ(comps[3]["enabled"], false);
    EXPECT_EQ(comps[3]["fields"], Json::object());

    // A line's points where they run in the world.
    ASSERT_EQ(thread["renderers"].size(), 1u);
    // The points are stored relative to the object at (1, 1): (0, 0) becomes (1, 1) and (2, -1)
    // becomes (3, 0).
    EXPECT_EQ(thread["renderers"][0]["points"], Json::parse("[[1, 1, 0], [3, 0, 0]]"));

    ASSERT_FALSE(d["events"].empty());
    EXPECT_EQ(d["events"].back()["kind"], "log");
    EXPECT_EQ(d["events"].back()["text"], "done");
}

TEST(Dump, SameScriptSameBytes) {
    const std::string script = "tap Cup\ndrag Cup 2.3 -1.7 0.35\nwait 0.2\ndown 0.5 0.25\nup";
    std::string first = scriptedDump(script);
    EXPECT_EQ(first, scriptedDump(script));
    Json d = Json::parse(first);
    // The final press at (0.5, 0.25) moves the cup there, whatever the drag did before.
    EXPECT_EQ(d["objects"][1]["position"], Json::parse("[0.5, 0.25, 0]"));
    int drops = 0;
    for (const auto& e : d["events"])
        drops += e["kind"] == "test.drop";
    // The tap, the drag and the down and up pair each end in one release.
    EXPECT_EQ(drops, 3);
    EXPECT_EQ(d["classWide"], Json::parse(R"({"Tally": {"drops": 3, "twice": 6}})"));
    // Changing a single coordinate from 0.25 to 0.3 must alter the text, which shows that the
    // match above is not empty.
    EXPECT_NE(first, scriptedDump("tap Cup\ndrag Cup 2.3 -1.7 0.35\nwait 0.2\ndown 0.5 0.3\nup"));
}

}  // namespace
}  // namespace engine
