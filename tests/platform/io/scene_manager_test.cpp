/*
 * Loads small scenes from a content folder on disk into a live World and checks what is there
 * afterwards. The fixture registers the engine types and Probe, then points the world's scene
 * manager at the folder. Results are read from the manager, from the objects in the world, and
 * from the "scene.load" and "log" entries in the world's event list. loadNow takes effect at once,
 * loadScene at the end of the frame, and loadSceneAsync one frame later still, so the number of
 * frame() calls in a test matters.
 */
#include "platform/io/scene_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/io/engine_types.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Taking the parent twice turns tests/platform/io/scene_manager_test.cpp into tests/platform, so
// the content sits in tests/platform/data/content. If the compiler was given a relative source
// name, this path is relative too and depends on the working directory.
const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "content";

// A scene component that can ask for a load from its update, and notes what
// the scene manager reports while it wakes.
struct Probe : Component {
    std::string label;
    Ref<GameObject> target;
    std::shared_ptr<const Sprite> look;
    // -1 means no request, because 0 is a real scene number.
    int loadNumber = -1;
    std::string loadName;
    std::string sceneSeenInAwake;
    static inline int visits = 0;  // class-wide: outlives every scene

    void awake() override {
        sceneSeenInAwake = world().scenes().activeSceneName();
        ++visits;
    }
    void update() override {
        // The request is cleared before the call, so setting it once asks once, even when this
        // probe lives on for another frame while an async load is pending.
        if (loadNumber >= 0)
            world().scenes().loadScene(std::exchange(loadNumber, -1));
        if (!loadName.empty())
            world().scenes().loadSceneAsync(std::exchange(loadName, {}));
    }
};

class SceneManagerTest : public ::testing::Test {
  protected:
    // Probe has to be registered before a scene is read, since scene files refer to components and
    // fields by these strings. The two load fields are not registered; tests set them on the live
    // object.
    SceneManagerTest() {
        registerEngineTypes(types);
        types.add<Probe>("Probe")
            .field<&Probe::label>("label")
            .field<&Probe::target>("target")
            .field<&Probe::look>("look");
        world.setTypeRegistry(&types);
        EXPECT_THAT(scenes().setContentDirectory(kContent), IsEmpty());
    }
    SceneManager& scenes() { return world.scenes(); }
    void frame() {
        FrameInput in;
        in.deltaTime = 0.02f;
        world.step(in);
    }
    // Null both when nothing is at the path and when the object there has no Probe.
    Probe* probe(const char* path) {
        GameObject* o = world.findPath(path);
        return o ? o->getComponent<Probe>() : nullptr;
    }
    // Gives every load so far, oldest first, so a check late in a test must list the earlier loads
    // too.
    std::vector<std::string> loads() {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind("scene.load"))
            out.push_back(e.text);
        return out;
    }
    std::vector<std::string> logLines() {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }

    // Declared before world so that it is destroyed after it, because world is given a pointer to
    // this registry.
    TypeRegistry types;
    World world;
};

TEST_F(SceneManagerTest, ReadsBuildListAndAssetsFromTheContentFolder) {
    // The position in this list is the number loadScene takes: Menu is 0, Map 1, Room 2, Broken 3
    // and Missing 4.
    EXPECT_THAT(scenes().buildList(), ElementsAre("Menu", "Map", "Room", "Broken", "Missing"));
    EXPECT_EQ(scenes().buildIndexOf("Room"), 2);
    EXPECT_NE(scenes().assets().get<Sprite>("door"), nullptr);

    ASSERT_THAT(scenes().loadNow("Room"), IsEmpty());
    EXPECT_EQ(scenes().activeSceneName(), "Room");
    EXPECT_EQ(scenes().activeSceneBuildIndex(), 2);
    Probe* room = probe("Room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->target.get(), world.findPath("Door/Hinge"));
    // Comparing shared pointers compares addresses, so the field must share the loaded sprite and
    // not hold an equal copy.
    EXPECT_EQ(room->look, scenes().assets().get<Sprite>("door"));
    // Code that wakes with the scene already sees its name.
    EXPECT_EQ(room->sceneSeenInAwake, "Room");
    EXPECT_THAT(loads(), ElementsAre("Room"));
}

TEST_F(SceneManagerTest, EngineComponentsComeUpOnceWithTheirAssets) {
    // Hall is not one of the five names in the build list, so loadNow does not need an entry
    // there.
    ASSERT_THAT(scenes().loadNow("Hall"), IsEmpty());
    GameObject* door = world.findPath("Door");
    ASSERT_NE(door, nullptr);
    auto* sprite = door->getComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite, scenes().assets().get<Sprite>("door"));
    EXPECT_EQ(sprite->sortingOrder, 4);
    EXPECT_EQ(door->getComponent<AudioSource>()->clip, scenes().assets().get<AudioClip>("knock"));
    auto* animator = door->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->clips.size(), 1u);
    EXPECT_EQ(animator->clips[0], scenes().assets().get<AnimationClip>("swing"));
    // The check build never wakes anything, so the sound starts once, in the live scene.
    EXPECT_THAT(world.events().ofKind("audio.play"), testing::SizeIs(1));
}

TEST_F(SceneManagerTest, LoadByNumberReplacesTheSceneAtTheEndOfTheFrame) {
    ASSERT_THAT(scenes().loadNow("Menu"), IsEmpty());
    // Good only until frame() replaces the scene; after that the probes are looked up again.
    Probe* menu = probe("Menu Root");
    menu->loadNumber = 1;
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "Map");
    EXPECT_EQ(world.findPath("Menu Root"), nullptr);
    ASSERT_NE(probe("Map Root"), nullptr);
    EXPECT_EQ(probe("Map Root")->label, "map");

    // Asked between frames: applied at the end of the next one.
    scenes().loadScene(0);
    EXPECT_EQ(scenes().activeSceneName(), "Map");
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "Menu");
    EXPECT_THAT(loads(), ElementsAre("Menu", "Map", "Menu"));
}

TEST_F(SceneManagerTest, LoadByNameCompletesAtTheEndOfTheFollowingFrame) {
    ASSERT_THAT(scenes().loadNow("Menu"), IsEmpty());
    probe("Menu Root")->loadName = "Room";
    // The probe asks during this frame's update. The frame ends with Menu still active and the
    // load pending, and the next one ends with Room in place.
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "Menu");
    EXPECT_TRUE(scenes().loadPending());
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "Room");
    EXPECT_FALSE(scenes().loadPending());
    EXPECT_NE(probe("Room"), nullptr);
}

TEST_F(SceneManagerTest, UnknownNamesNumbersAndBadFilesLeaveTheSceneInPlace) {
    ASSERT_THAT(scenes().loadNow("Menu"), IsEmpty());
    // A reloaded Menu would have an object of the same name, so the id is kept to show that this
    // very object stayed.
    const std::uint64_t menuId = world.findPath("Menu Root")->id();

    // These three are refused as soon as they are asked for: each leaves a log line and nothing
    // pending. 5 is one past the last number, 4.
    scenes().loadSceneAsync("Attic");
    scenes().loadScene(5);
    scenes().loadScene(-1);
    EXPECT_FALSE(scenes().loadPending());
    EXPECT_THAT(logLines(), Contains(HasSubstr("no scene named \"Attic\" in the build list")));
    EXPECT_THAT(logLines(), Contains(HasSubstr("no scene number 5 (the build list has 5)")));
    EXPECT_THAT(logLines(), Contains(HasSubstr("no scene number -1")));

    // Listed but broken, and listed but without a file.
    scenes().loadSceneAsync("Broken");
    frame();
    frame();
    scenes().loadScene(4);
    frame();
    EXPECT_THAT(logLines(), Contains(HasSubstr("scenes/Broken.json: object \"Half\": component "
                                               "\"Probe\": field \"target\": no object")));
    EXPECT_THAT(logLines(), Contains(HasSubstr("scenes/Missing.json: no such file")));
    // loadNow hands its errors back to the caller, so no frame is needed to see them.
    EXPECT_THAT(scenes().loadNow("Broken"), ElementsAre(HasSubstr("no object \"Nowhere\"")));

    EXPECT_EQ(scenes().activeSceneName(), "Menu");
    ASSERT_NE(world.findPath("Menu Root"), nullptr);
    EXPECT_EQ(world.findPath("Menu Root")->id(), menuId);
    EXPECT_EQ(world.findPath("Half"), nullptr);
    // A failed load adds no "scene.load" entry.
    EXPECT_THAT(loads(), ElementsAre("Menu"));
}

TEST_F(SceneManagerTest, KeptObjectsAndClassWideStateSurviveLoads) {
    ASSERT_THAT(scenes().loadNow("Menu"), IsEmpty());
    GameObject& music = world.createObject("Music");
    world.dontDestroyOnLoad(music);
    // The counter is static and is not reset between tests, so only the difference counts. Map and
    // Menu each wake one Probe, which gives 2.
    const int visits = Probe::visits;
    scenes().loadScene(1);
    frame();
    scenes().loadScene(0);
    frame();
    EXPECT_EQ(world.findPath("Music"), &music);
    EXPECT_EQ(world.findPath("Map Root"), nullptr);
    EXPECT_EQ(Probe::visits, visits + 2);
}

TEST_F(SceneManagerTest, TheLatestRequestWins) {
    ASSERT_THAT(scenes().loadNow("Menu"), IsEmpty());
    scenes().loadSceneAsync("Room");
    scenes().loadScene(1);
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "Map");
    // Room would have arrived at the end of this second frame if its request had not been
    // replaced.
    frame();
    EXPECT_EQ(scenes().activeSceneName(), "Map");
    EXPECT_THAT(loads(), ElementsAre("Menu", "Map"));
}

}  // namespace
}  // namespace engine
