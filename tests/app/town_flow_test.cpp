// The whole town walked as scripts/town_flow.txt walks it: the scenes come
// in the expected order, each room's save file is there once the room has
// been left, and a room the child comes back to shows what was left in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app_fixture.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/app/app_services.h"
#include "platform/io/script.h"
#include "platform/render/render.h"
#include "play_log.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAreArray;

constexpr float kDt = 1.0f / 60;

// Where the listed props of the room's saver stand (local positions).
std::map<std::string, engine::Vec3> listedProps() {
    std::map<std::string, engine::Vec3> out;
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
        for (auto& ref : saver->arrayOfObjectStateToSave)
            if (Interactable* prop = ref.get())
                out[prop->gameObject().name()] = prop->transform().localPosition();
    return out;
}

bool near(engine::Vec3 a, engine::Vec3 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

class TownFlowTest : public GameTest {};

TEST_F(TownFlowTest, AChildWalksTheWholeTown) {
    std::ifstream file(std::string(LANTERN_APP_SCRIPTS) + "/town_flow.txt");
    std::stringstream text;
    text << file.rdbuf();
    const engine::ParsedScript script = engine::parseScript(text.str());
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(open(), "");

    engine::ScriptPlayer player(script.commands, kDt);
    std::vector<std::string> visited = {session->sceneName()};
    std::map<std::string, std::map<std::string, engine::Vec3>> savedProps;
    std::map<std::string, int> visits;
    // A room entered again is checked 1.2 s in, after its restore.
    std::optional<std::pair<std::string, int>> restoreCheck;
    std::size_t seen = 0;
    int restored = 0;
    for (int frame = 0; !player.finished() && !world().app().quitRequested(); ++frame) {
        engine::FrameInput input;
        std::string error;
        ASSERT_TRUE(player.nextFrame(world(), input, error)) << error;
        const std::string before = session->sceneName();
        session->step(input);
        world().render().paintOverlay();

        // A save in this frame (it runs before any scene change): remember
        // what the room holds.
        const auto& events = world().events().events();
        for (; seen < events.size(); ++seen)
            if (events[seen].kind == "log" && events[seen].text == "State is Saving,...")
                savedProps[before] = listedProps();

        const std::string now = session->sceneName();
        if (now != before) {
            visited.push_back(now);
            if (savedProps.count(before)) {
                EXPECT_TRUE(std::filesystem::exists(data / (before + ".dat")))
                    << before << " left without its save file";
            }
            if (visits[now]++ > 0 && savedProps.count(now))
                restoreCheck = {{now, frame + static_cast<int>(1.2f / kDt)}};
        }
        if (restoreCheck && frame == restoreCheck->second) {
            SCOPED_TRACE(restoreCheck->first + " after its restore");
            for (const auto& [name, at] : listedProps())
                EXPECT_TRUE(near(at, savedProps[restoreCheck->first][name])) << name;
            ++restored;
            restoreCheck.reset();
        }
    }
    EXPECT_TRUE(world().app().quitRequested());

    const std::vector<std::string> expected = {
        "1.MainScene",      "LoadingSplash", "2.SelectionScene", "LivingRoom",
        "Kitchen",          "LivingRoom",    "DiningRoom",       "LivingRoom",
        "Playground",       "LivingRoom",    "Garden",           "LivingRoom",
        "Bathroom",         "Bedroom",       "Bathroom",         "LivingRoom",
        "2.SelectionScene", "DressUp",       "2.SelectionScene", "RobotFactory",
        "2.SelectionScene", "CarShowroom",   "2.SelectionScene", "GroceryStore",
        "2.SelectionScene", "RocketStation", "2.SelectionScene", "1.MainScene"};
    EXPECT_THAT(visited, ElementsAreArray(expected));
    // The living room five times, the bathroom once.
    EXPECT_EQ(restored, 6);
    // The ball was carried by its middle, 0.4 above where it stands.
    EXPECT_TRUE(near(savedProps["LivingRoom"]["Ball"], {-1, -4.4f, 0}))
        << savedProps["LivingRoom"]["Ball"].x << ", " << savedProps["LivingRoom"]["Ball"].y;
    EXPECT_FALSE(savedProps["Bathroom"].empty());
    EXPECT_THAT(problemLines(world().events()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace lantern::testing
