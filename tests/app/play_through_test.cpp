// Every place of the town played through as a child plays it, each by its
// script: the activity to its end and the free play, then, from the script's
// "# out:" line, out by a door or the back key and in again. The checks read
// the dump the runner writes (`lantern --dump`): what the child did, taken
// as the child leaves; the room found as it was left, after coming back; the
// sounds, scene loads, saves and ad calls of the whole visit; and not one log
// line that reports a problem.
#include "dump_view.h"
#include "platform/io/dump.h"
#include "play_log.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct Visit {
    DumpView left;  // as the child leaves (at the script's "# out:" line)
    DumpView end;   // after the way out and back in
};

class PlayThroughTest : public RoomPlayTest {
  protected:
    DumpView dump() { return DumpView(engine::dumpWorld(world, world.scenes().activeSceneName())); }

    Visit playThrough(const std::string& scene, const std::string& script) {
        load(scene);
        playFile(script);
        DumpView left = dump();
        playOut();
        EXPECT_THAT(problemLines(world.events()), IsEmpty()) << script;
        return {std::move(left), dump()};
    }

    // Everything the room's saver keeps is back as it was left: each listed
    // prop and character where it stood, under the same parent, shown or
    // hidden, on its layer; the parent links; the switches, multi-state props
    // and dispensers with their looks; the camera's pan. A restored prop's
    // order may be one higher (each return raises it by one, unless the area
    // it rests on sorts it again).
    static void expectKeptAsLeft(const Visit& v) {
        const std::vector<std::string> savers = v.left.carrying("StateSaverAndLoader");
        ASSERT_EQ(savers.size(), 1u);
        const std::string& saver = savers.front();
        auto listed = [&](const char* field) {
            std::vector<std::string> paths;
            for (const auto& p : v.left.field(saver, "StateSaverAndLoader", field))
                if (!p.is_null())
                    paths.push_back(p.get<std::string>());
            return paths;
        };
        for (const std::string& path : listed("arrayOfObjectStateToSave")) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(v.end.has(path)) << "not back under " << v.left.parent(path);
            const auto was = v.left.localPosition(path), is = v.end.localPosition(path);
            EXPECT_NEAR(is[0], was[0], 1e-3);
            EXPECT_NEAR(is[1], was[1], 1e-3);
            EXPECT_EQ(v.end.activeSelf(path), v.left.activeSelf(path));
            if (!v.left.object(path).at("renderers").empty() && v.left.active(path)) {
                EXPECT_EQ(v.end.layer(path), v.left.layer(path));
                EXPECT_GE(v.end.order(path), v.left.order(path));
                EXPECT_LE(v.end.order(path), v.left.order(path) + 1);
            }
        }
        for (const std::string& path : listed("arrayOfAllObjects")) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(v.end.has(path)) << "not back under " << v.left.parent(path);
        }
        for (const char* field :
             {"arrayOfSwitcherObjects", "arrayOfStateChangerObjects", "arrayOfGeneratorsObjects"})
            for (const std::string& prop : listed(field))
                for (const std::string& path : v.left.subtree(prop)) {
                    // A prop's looks are its children; deeper down are a
                    // character's hands, which the shelf hides as it opens.
                    if (path.size() > prop.size() &&
                        path.find('/', prop.size() + 1) != std::string::npos)
                        continue;
                    SCOPED_TRACE(path);
                    ASSERT_TRUE(v.end.has(path));
                    EXPECT_EQ(v.end.activeSelf(path), v.left.activeSelf(path));
                    if (!v.left.object(path).at("renderers").empty()) {
                        EXPECT_EQ(v.end.sprite(path), v.left.sprite(path));
                    }
                }
        EXPECT_NEAR(v.end.position("Main Camera")[0], v.left.position("Main Camera")[0], 1e-3);
    }
};

TEST_F(PlayThroughTest, LivingRoom) {
    const Visit v = playThrough("LivingRoom", "rooms/living_room.txt");
    EXPECT_EQ(v.left.parent("Teddy"), "Toy Box/Inside/Point 1");
    EXPECT_EQ(v.left.parent("Toy Car"), "Toy Box/Inside/Point 2");
    EXPECT_EQ(v.left.parent("Ball"), "Sofa/Seat/Point 2");
    EXPECT_EQ(v.left.parent("Mug"), "none");
    EXPECT_NEAR(v.left.position("Mug")[1], -4.85, 0.05);  // on the rug, in front of the table
    EXPECT_GT(v.left.order("Mug"), v.left.order("Coffee Table"));
    EXPECT_FALSE(v.left.activeSelf("Garden Door/Closed"));  // opened, shut, opened to go out

    EXPECT_EQ(v.end.scene(), "LivingRoom");
    expectKeptAsLeft(v);
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("LivingRoom", "Garden", "LivingRoom"));
    EXPECT_EQ(v.end.count("log", "State is Saving,..."), 2);  // the living room, the garden
    EXPECT_EQ(v.end.count("log", "State is Loading,..."), 1);
    EXPECT_EQ(v.end.sounds("Sounds/Effects: shell-door-open"), 2);
    EXPECT_EQ(v.end.sounds("Sounds/Effects: shell-door-close"),
              5 + 1 + 5);  // every door as a visit starts, and the one shut
    EXPECT_EQ(v.end.sounds("Sounds/Effects: shell-button-click"), 1);
}

TEST_F(PlayThroughTest, Bedroom) {
    const Visit v = playThrough("Bedroom", "rooms/bedroom.txt");
    EXPECT_EQ(v.left.parent("Alarm Clock"), "Bed/Mattress/Point 2");
    EXPECT_EQ(v.left.parent("Bunny"), "Nightstand/Top/Point 1");
    EXPECT_EQ(v.left.parent("Night Lamp"), "none");
    EXPECT_NEAR(v.left.position("Night Lamp")[1], -5, 0.05);  // on the floor
    EXPECT_EQ(v.left.parent("Slippers"), "none");
    EXPECT_NEAR(v.left.position("Slippers")[0], -4.8, 0.05);
    EXPECT_EQ(v.left.subtree("Board/Notepad 1/Paper").size(), 2u);  // the paper and its line

    EXPECT_EQ(v.end.scene(), "Bedroom");
    expectKeptAsLeft(v);
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("Bedroom", "Bathroom", "Bedroom"));
    EXPECT_EQ(v.end.count("log", "State is Saving,..."), 2);  // the bedroom, the bathroom
    EXPECT_EQ(v.end.count("log", "State is Loading,..."), 1);
    EXPECT_EQ(v.end.sounds("Sounds/Effects: shell-door-open"), 2);
    EXPECT_EQ(v.end.sounds("Sounds/Effects: shell-button-click"), 2);  // the stairs, twice
}

// The rooms left by the back key for the living room and entered again by
// their door: what the room's own test checks of the visit, here kept.
TEST_F(PlayThroughTest, Kitchen) {
    const Visit v = playThrough("Kitchen", "rooms/kitchen_full_room.txt");
    EXPECT_EQ(v.left.parent("Cake"), "Party Table/Mat/Middle");
    EXPECT_EQ(v.left.parent("Mug"), "Table/Top/Point 1");
    EXPECT_TRUE(v.left.activeSelf("Counter/Tap/Water"));
    EXPECT_EQ(v.end.scene(), "Kitchen");
    expectKeptAsLeft(v);
    EXPECT_EQ(v.end.parent("Cake"), "Party Table/Mat/Middle");
    EXPECT_FALSE(v.end.activeSelf("Lemon"));  // still in the fruit box
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("Kitchen", "LivingRoom", "Kitchen"));
    EXPECT_EQ(v.end.count("log", "State is Saving,..."), 2);
    EXPECT_EQ(v.end.count("log", "State is Loading,..."), 1);
}

TEST_F(PlayThroughTest, Garden) {
    const Visit v = playThrough("Garden", "rooms/garden_full_room.txt");
    EXPECT_EQ(v.left.parent("Paper Plane"), "Sandpit");
    EXPECT_EQ(v.left.sprite("Pinwheel"), "garden-pinwheel-blue");
    EXPECT_TRUE(v.left.activeSelf("Garden Lamp/Lamp Light"));  // switched on
    EXPECT_EQ(v.end.scene(), "Garden");
    expectKeptAsLeft(v);
    EXPECT_TRUE(v.end.activeSelf("Garden Lamp/Lamp Light"));
    EXPECT_EQ(v.end.sprite("Pinwheel"), "garden-pinwheel-blue");
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("Garden", "LivingRoom", "Garden"));
    EXPECT_EQ(v.end.count("log", "State is Saving,..."), 2);
}

TEST_F(PlayThroughTest, Playroom) {
    const Visit v = playThrough("Playground", "playroom.txt");
    EXPECT_EQ(v.left.parent("Girl"), "Main Camera/Character Shelf/Point 1");
    const std::string outfits = "Main Camera/Character Shelf/Point 1/Girl/SpriteMeshes/";
    EXPECT_TRUE(v.left.activeSelf(outfits + "Pyjamas"));  // dressed for bed
    EXPECT_FALSE(v.left.activeSelf(outfits + "Everyday"));
    EXPECT_EQ(v.end.scene(), "Playground");
    expectKeptAsLeft(v);
    EXPECT_TRUE(v.end.activeSelf(outfits + "Pyjamas"));
    EXPECT_FALSE(v.end.activeSelf(outfits + "Everyday"));
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("Playground", "LivingRoom", "Playground"));
    EXPECT_EQ(v.end.sounds("Sounds: playroom-cushion"), 1);
}

TEST_F(PlayThroughTest, DiningRoom) {
    const Visit v = playThrough("DiningRoom", "dining_room.txt");
    EXPECT_EQ(v.left.parent("Cup 1"), "Girl/Left Hand/Hold");
    EXPECT_EQ(v.left.sprite("Table"), "dining-table-white");
    EXPECT_EQ(v.end.scene(), "DiningRoom");
    expectKeptAsLeft(v);
    EXPECT_EQ(v.end.parent("Cup 1"), "Girl/Left Hand/Hold");
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("DiningRoom", "LivingRoom", "DiningRoom"));
    EXPECT_EQ(v.end.count("log", "State is Saving,..."), 2);
}

TEST_F(PlayThroughTest, Bathroom) {
    const Visit v = playThrough("Bathroom", "rooms/bathroom.txt");
    EXPECT_EQ(v.left.parent("Girl"), "Bathtub/Soak");
    EXPECT_GT(v.left.order("Bathtub/Tub Front"), 5);  // in front of the bather
    EXPECT_EQ(v.left.parent("Shampoo"), "none");
    EXPECT_EQ(v.left.parent("Towel"), "none");
    EXPECT_NEAR(v.left.localPosition("Bathtub/Water")[1], 0.3, 1e-3);
    EXPECT_EQ(v.end.scene(), "Bathroom");
    expectKeptAsLeft(v);
    EXPECT_EQ(v.end.parent("Girl"), "Bathtub/Soak");
    EXPECT_THAT(v.end.events("scene.load"), ElementsAre("Bathroom", "LivingRoom", "Bathroom"));
    EXPECT_EQ(v.end.count("log", "State is Saving,..."), 2);
    EXPECT_EQ(v.end.sounds("Sounds/Effects: bathroom-swish"), 1);  // the girl into the tub
}

// From a cold start: the menu's privacy panel and exit popup, the splash, the
// map's first pan and a finger pulling the town; into the house and back.
TEST_F(PlayThroughTest, MenuAndMap) {
    load("1.MainScene");
    playFile("places/menu_and_map.txt");
    DumpView map = dump();
    EXPECT_EQ(map.scene(), "2.SelectionScene");
    EXPECT_NEAR(map.position("Main Camera")[0], -14.4, 1e-3);     // the first pan ended at home
    EXPECT_NEAR(map.position("Town")[0], -2.5, 0.05);             // pulled along and half back
    EXPECT_EQ(map.sounds("wrong-button: shell-menu-button"), 3);  // privacy, its tick, "no"
    EXPECT_THAT(map.events("ad"), Contains("mediation.showInterstitial audience"));  // the splash's
    playOut();
    DumpView end = dump();
    EXPECT_EQ(end.scene(), "2.SelectionScene");
    EXPECT_THAT(end.events("scene.load"),
                ElementsAre("1.MainScene", "LoadingSplash", "2.SelectionScene", "LivingRoom",
                            "2.SelectionScene"));
    EXPECT_NEAR(end.position("Town")[0], 0, 1e-3);  // the map opens where it starts
    EXPECT_NEAR(end.position("Main Camera")[0], -14.4, 1e-3);
    EXPECT_EQ(end.count("log", "State is Saving,..."), 1);  // the living room, left by its back key
    EXPECT_THAT(problemLines(world.events()), IsEmpty());
}

// No house-ad answers offline: the station goes straight to its video ad and
// the start button is live at once.
TEST_F(PlayThroughTest, RocketStation) {
    load("RocketStation");
    playFile("places/rocket.txt");
    DumpView launched = dump();
    EXPECT_EQ(launched.position("Rocket"), (std::vector<double>{2, -2.8, 0}));  // on its pad again
    EXPECT_EQ(launched.sprite("Start Button"), "rocket-button");  // ready for the next
    EXPECT_EQ(launched.sounds("RocketSound: rocket-launch"), 1);
    EXPECT_THAT(launched.events("ad"), Contains("engine.show video"));
    playOut();
    DumpView end = dump();
    EXPECT_EQ(end.scene(), "RocketStation");
    EXPECT_THAT(end.events("scene.load"),
                ElementsAre("RocketStation", "2.SelectionScene", "RocketStation"));
    EXPECT_EQ(end.position("Rocket"), (std::vector<double>{2, -2.8, 0}));
    EXPECT_EQ(end.sounds("RocketSound: rocket-launch"), 1);
    EXPECT_THAT(problemLines(world.events()), IsEmpty());
}

}  // namespace
}  // namespace lantern::testing
