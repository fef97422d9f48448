// The free-play rooms as shipped in content/, played the way the runner
// plays them: input scripts (tests/app/scripts/) at a fixed 1/60 s, a data
// folder of the test's own for the room saves. Leaving a room is what a door
// does before it loads the next scene: the saver's save; coming back is
// loading the room again and waiting out the restore's second.
#pragma once

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app_fixture.h"
#include "game_types.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/app/app_services.h"
#include "platform/input/input.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"
#include "platform/io/script.h"
#include "platform/render/render.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern::testing {

class RoomPlayTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    RoomPlayTest() {
        resetGameClassWideState();
        engine::registerEngineTypes(types);
        registerGameTypes(types);
        world.setTypeRegistry(&types);
        static int serial = 0;
        data = std::filesystem::temp_directory_path() /
               ("lantern-rooms-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        world.app().setDataDirectory(data);
        EXPECT_THAT(world.scenes().setContentDirectory(LANTERN_CONTENT_DIR), ::testing::IsEmpty());
    }
    ~RoomPlayTest() override {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    void load(const std::string& scene) {
        ASSERT_THAT(world.scenes().loadNow(scene), ::testing::IsEmpty());
        frame();
    }
    void frame() {
        engine::FrameInput f;
        f.deltaTime = kDt;
        world.step(f);
    }
    void settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            frame();
    }

    // `afterEachFrame`, when given, looks at the room after every frame.
    void play(const std::string& text, const std::string& label = "script",
              const std::function<void()>& afterEachFrame = {}) {
        engine::ParsedScript script = engine::parseScript(text);
        ASSERT_TRUE(script.ok()) << label << ": " << script.error;
        engine::ScriptPlayer player(script.commands, kDt);
        while (!player.finished()) {
            engine::FrameInput f;
            f.deltaTime = kDt;
            std::string error;
            ASSERT_TRUE(player.nextFrame(world, f, error)) << label << ": " << error;
            world.step(f);
            if (afterEachFrame)
                afterEachFrame();
        }
    }
    // A file of the content folder or of tests/app/scripts/, as text.
    static std::string textOf(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string scriptText(const std::string& name) {
        return textOf(std::string(LANTERN_SCRIPTS_DIR) + "/" + name);
    }
    // A script of tests/app/scripts/, up to its "# out:" line when it has
    // one: what follows is the way out of the place (and, in a play-through,
    // back in), which playOut() plays.
    static constexpr const char* kOutMarker = "# out:";
    void playFile(const std::string& name, const std::function<void()>& afterEachFrame = {}) {
        const std::string text = scriptText(name);
        ASSERT_FALSE(text.empty()) << "no script " << name;
        const std::size_t cut = text.find(kOutMarker);
        out_ = cut == std::string::npos ? "" : text.substr(cut);
        outLabel_ = name + ", the way out";
        play(text.substr(0, cut), name, afterEachFrame);
    }
    void playOut(const std::function<void()>& afterEachFrame = {}) {
        ASSERT_FALSE(out_.empty()) << "the script played last has no \"" << kOutMarker << "\" line";
        play(out_, outLabel_, afterEachFrame);
    }

    // The errors the shipped scene would be refused with, were the first
    // `from` in its file `to` (an edit that finds no `from` fails the test).
    engine::LoadErrors errorsOfEdited(const std::string& scene, const std::string& from,
                                      const std::string& to) {
        const std::string file = "scenes/" + scene + ".json";
        std::string text = textOf(std::string(LANTERN_CONTENT_DIR) + "/" + file);
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at == std::string::npos)
            return {};
        text.replace(at, from.size(), to);
        engine::World scratch;
        scratch.setTypeRegistry(&types);
        return engine::loadSceneText(scratch, text, file, world.scenes().assets());
    }

    // One frame of the finger at a world point.
    void finger(engine::TouchPhase phase, engine::Vec3 where) {
        engine::FrameInput f;
        f.deltaTime = kDt;
        f.touches.push_back({0, phase, world.render().worldToScreen(where)});
        world.step(f);
    }
    // The held finger moves there in `frames` equal steps.
    void slide(engine::Vec3 from, engine::Vec3 to, int frames) {
        for (int i = 1; i <= frames; ++i)
            finger(engine::TouchPhase::Moved, from + (to - from) * (float(i) / float(frames)));
    }

    // The finger that a script left down comes up where it is.
    void lift() {
        engine::FrameInput f;
        f.deltaTime = kDt;
        f.touches.push_back({0, engine::TouchPhase::Ended, world.input().pointerPosition()});
        world.step(f);
    }

    // Out through a door and back in: the save, the room loaded again, and
    // the second after which the restore puts everything back.
    void leaveAndComeBack(const std::string& scene) {
        StateSaverAndLoader* saver = StateSaverAndLoader::instance.get();
        ASSERT_NE(saver, nullptr);
        ASSERT_TRUE(saver->SaveTheState());
        load(scene);
        settle(1.5f);
    }

    // The object at `path` (or of that name); a test that names one the room
    // lacks fails there.
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = world.findPath(path);
        if (!o)
            o = world.find(path);
        if (!o)
            throw std::runtime_error("the room has no object \"" + path + "\"");
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c)
            throw std::runtime_error("\"" + path + "\" lacks the component asked for");
        return *c;
    }
    std::string parentOf(const std::string& name) {
        const engine::Transform* p = at(name).transform().parent();
        return p ? world.pathOf(p->gameObject()) : "none";
    }
    int logged(const std::string& line) {
        int n = 0;
        for (const auto& e : world.events().ofKind("log"))
            n += e.text == line;
        return n;
    }
    int plays(const std::string& text) {
        int n = 0;
        for (const auto& e : world.events().ofKind("audio.play"))
            n += e.text == text;
        return n;
    }

    engine::TypeRegistry types;
    engine::World world;
    std::filesystem::path data;

  private:
    std::string out_, outLabel_;
};

}  // namespace lantern::testing
