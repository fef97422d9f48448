// A content folder of its own for the shell's tests: the town's build list,
// with an empty stand-in file for every scene, a few test assets, and a
// data folder for room saves. A test writes the scene it plays as JSON,
// loads it as the game would, and steps frames with scripted taps and keys.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "characters/character_types.h"
#include "core/core_types.h"
#include "persistence/persistence_types.h"
#include "platform/app/app_services.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/render/render.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"
#include "services/service_types.h"
#include "shell/shell_types.h"

namespace lantern::testing {

// The order here becomes the order of the "scenes" array in build.json, and each name is also the
// stem of a JSON file under content/scenes. The list is built on the first call and then shared by
// reference.
inline const std::vector<std::string>& townScenes() {
    static const std::vector<std::string> names = {
        "1.MainScene",  "LoadingSplash", "2.SelectionScene", "LivingRoom",
        "Bedroom",      "DressUp",       "RobotFactory",     "CarShowroom",
        "GroceryStore", "RocketStation", "LoadingScene",     "Kitchen",
        "Bathroom",     "DiningRoom",    "Playground",       "Garden"};
    return names;
}

// Runs at both ends of a test, so class-wide state set by one test does not carry over into the
// next one in the same process.
inline void resetEveryClassWideState() {
    resetCoreClassWideState();
    resetCharacterClassWideState();
    resetPersistenceClassWideState();
    resetServiceClassWideState();
    resetShellClassWideState();
}

class ShellTest : public ::testing::Test {
  protected:
    // One frame is 0.0625 s, so sixteen frames sum to exactly 1.0 with no rounding drift, and a
    // test can compare against a time limit without a tolerance.
    static constexpr float kDt = 1.0f / 16;  // exact in binary: times add up exactly

    ShellTest() {
        resetEveryClassWideState();
        engine::registerEngineTypes(types);
        registerCoreTypes(types);
        registerCharacterTypes(types);
        registerPersistenceTypes(types);
        registerServiceTypes(types);
        registerShellTypes(types);
        world.setTypeRegistry(&types);

        // Suite name, test name and process id together keep tests that run in parallel processes
        // out of each other's folders.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("lantern-shell-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        // A run that ended before its destructor may have left a folder under the same name;
        // clearing it first means the test starts with only the files written below.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "content" / "scenes");
        std::filesystem::create_directories(root / "content" / "assets");
        std::string list = "{\"scenes\": [";
        for (std::size_t i = 0; i < townScenes().size(); ++i) {
            // The separator goes before every name but the first, giving "1.MainScene",
            // "LoadingSplash" and so on with no trailing comma, which JSON would reject.
            list += (i ? ", \"" : "\"") + townScenes()[i] + "\"";
            writeScene(townScenes()[i], R"({"objects": []})");
        }
        write(root / "content" / "build.json", list + "]}");
        write(root / "content" / "assets" / "test.json", kAssets);
        world.scenes().setContentDirectory(root / "content");
        // Only the path is set here; unlike the content folders, the data folder is not created by
        // this constructor.
        world.app().setDataDirectory(root / "data");
    }
    ~ShellTest() override {
        // With an error code, remove_all reports a filesystem failure through ec instead of
        // throwing, which matters because an exception leaving a destructor would end the whole
        // test run.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        resetEveryClassWideState();
    }

    // `text` with the first `from` replaced by `to`.
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        // When `from` is absent the test is marked as failed but goes on with the text unchanged,
        // so a scene edit that no longer matches shows up as a failure naming the missing text.
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }
    static void write(const std::filesystem::path& file, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file can be read straight afterwards. Existing content is replaced.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    void writeScene(const std::string& name, const std::string& json) {
        write(root / "content" / "scenes" / (name + ".json"), json);
    }
    // Deletes only the scene's file; its name stays in build.json, which gives a listed scene with
    // nothing behind it.
    void removeScene(const std::string& name) {
        std::filesystem::remove(root / "content" / "scenes" / (name + ".json"));
    }
    // Writes the scene and loads it as the first scene of a run.
    engine::LoadErrors load(const std::string& name, const std::string& json) {
        writeScene(name, json);
        return world.scenes().loadNow(name);
    }
    std::string scene() { return world.scenes().activeSceneName(); }

    // --- frames ----------------------------------------------------------------
    void frame(engine::FrameInput f = {}, float dt = kDt) {
        // The dt argument wins over any deltaTime already set in f.
        f.deltaTime = dt;
        world.step(f);
        // Painted after the step, so overlay shows the state this frame produced; it replaces the
        // previous frame's commands.
        overlay = world.render().paintOverlay();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Adding 0.5 rounds to the nearest whole frame: run(1) gives 16 frames, while run(0.1) gives
    // 1.6 + 0.5, cut to 2 frames or 0.125 s. Anything under half a frame steps nothing.
    void run(double seconds) { frames(static_cast<int>(seconds / kDt + 0.5)); }
    // Each call steps one whole frame, so game time moves on with every touch phase sent.
    void touch(engine::TouchPhase phase, engine::Vec2 screen) {
        engine::FrameInput f;
        f.touches.push_back({0, phase, screen});
        frame(f);
    }
    // A finger down and up again at a world point (z ignored).
    void tapAt(engine::Vec3 p) {
        // The screen point is worked out once, before the press, so the finger lifts at the same
        // pixel even if the view moves during the first frame. The tap takes two frames, 0.125 s
        // in all.
        const engine::Vec2 s = world.render().worldToScreen(p);
        touch(engine::TouchPhase::Began, s);
        touch(engine::TouchPhase::Ended, s);
    }
    // The key counts as pressed for this one frame only, since the next call to frame() starts
    // from fresh input.
    void back() {
        engine::FrameInput f;
        f.backPressed = true;
        frame(f);
    }
    void click(const std::string& button) {
        engine::FrameInput f;
        f.clickedButtons.push_back(button);
        frame(f);
    }

    // Returns copies of the texts, so a test can keep the result while it steps more frames.
    std::vector<std::string> events(const char* kind) {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind(kind))
            out.push_back(e.text);
        return out;
    }
    int logged(const std::string& line) {
        int n = 0;
        // Counts whole-line matches only, each comparison adding 0 or 1; a line that merely
        // contains the text is not counted.
        for (auto& text : events("log"))
            n += text == line;
        return n;
    }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = world.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    // The two curtain clips mirror each other, so the end of one is the start of the other: Drape
    // goes from 0 to -900 in one second and back again. The splash event sits at time 2, the
    // clip's full length, so loadingEnd is due only as the clip finishes.
    static constexpr const char* kAssets = R"({
      "sprites": {
        "box": {"size": [1, 1]},
        "door": {"size": [2, 3], "pivot": [0.5, 0]},
        "black": {"shapes": [{"kind": "rect", "fill": "#000000"}]}
      },
      "clips": {
        "click": {"length": 0.2, "notes": [{"wave": "sine", "frequency": 880}]},
        "open": {"length": 0.3, "notes": [{"wave": "sine", "frequency": 440}]},
        "close": {"length": 0.3, "notes": [{"wave": "sine", "frequency": 330}]},
        "music": {"length": 30, "notes": [{"wave": "sine", "frequency": 262}]}
      },
      "animations": {
        "curtain-open": {"length": 1, "tracks": [
          {"path": "Drape", "property": "position", "keys": [[0, 0, 0], [1, -900, 0]]}]},
        "curtain-close": {"length": 1, "tracks": [
          {"path": "Drape", "property": "position", "keys": [[0, -900, 0], [1, 0, 0]]}]},
        "splash": {"length": 2, "events": [{"time": 2, "function": "loadingEnd"}]}
      }
    })";

    // Declared before world because world is given a pointer to it: members are destroyed in
    // reverse order, so the registry outlives the world.
    engine::TypeRegistry types;
    engine::World world;
    std::filesystem::path root;
    // Empty until the first frame(), and refreshed only there; a test that calls world.step()
    // directly still sees the older commands.
    std::vector<engine::OverlayCommand> overlay;
};

}  // namespace lantern::testing
