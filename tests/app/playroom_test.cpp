// The playroom end to end: the visit of scripts/playroom.txt played through
// the script player on the shipped content, then the room is left (saved and
// loaded again, as a door does) and comes back as it was left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/character_types.h"
#include "characters/cloth_attacher_objects.h"
#include "game_types.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/app/app_services.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/io/script.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

using ::testing::IsEmpty;

// The same step drives frames() and the script player, so a second of play is 60 calls of
// world.step() in both.
constexpr float kDt = 1.0f / 60.0f;
// The argument has to be a string literal, because the path is joined from adjacent literals:
// DOG_HOLD("Left") becomes "Skeleton/Body/LeftArm_1/LeftArm_3/LeftHand/LeftHold".
#define DOG_HOLD(side) "Skeleton/Body/" side "Arm_1/" side "Arm_3/" side "Hand/" side "Hold"

// What the child left in the room, read the same way before and after.
struct Left {
    std::string girlParent, cupParent;
    // The starting values here and on the next line differ from what the visit should leave
    // (outfit 1, clothes index 0, pyjamas on, paws shown, dog off the shelf), so a snapshot that
    // left() gives up on early cannot pass for a good one.
    int girlOutfit = -1, clothesIndex = -1;
    bool girlInPyjamas = false, dogHandsShown = false, dogOnShelf = true;
    engine::Vec3 clothesAt, dogAt;
    int dogOrder = 0;
    std::string dogLayer;
};

// Each test gets its own world with the playroom already loaded and a data folder named after the
// process. play() runs the script, left() takes a snapshot of the room, and frames() lets time
// pass without input.
class PlayroomTest : public ::testing::Test {
  protected:
    PlayroomTest()
        : data(std::filesystem::temp_directory_path() /
               ("lantern-playroom-test-" + std::to_string(::getpid()))) {
        // A folder left by an earlier process with the same id would bring its saved room into the
        // first visit, which has to start from the room as designed.
        std::filesystem::remove_all(data);
        // Static members of the game classes outlive a World, so they are reset before this one
        // loads anything.
        testing::resetGameClassWideState();
        // Types are registered and handed to the world, and the data folder is set, before the
        // first scene loads.
        engine::registerEngineTypes(types);
        registerGameTypes(types);
        world.setTypeRegistry(&types);
        world.app().setDataDirectory(data);
        EXPECT_THAT(world.scenes().setContentDirectory(LANTERN_CONTENT_DIR), IsEmpty());
        EXPECT_THAT(world.scenes().loadNow("Playground"), IsEmpty());
    }
    ~PlayroomTest() override { std::filesystem::remove_all(data); }

    void frames(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame: frames(0.5f) gives about 30
        // steps, where plain truncation could give 29 if the division came out just below 30.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            engine::FrameInput f;
            f.deltaTime = kDt;
            world.step(f);
        }
    }
    // The visit, up to the script's "# out:" part (the way out and back in,
    // which the play-through plays).
    void play(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string visit = text.str();
        // Without an "# out:" line find() returns npos, and substr() then keeps the whole script.
        engine::ParsedScript script = engine::parseScript(visit.substr(0, visit.find("# out:")));
        ASSERT_TRUE(script.ok()) << script.error;
        engine::ScriptPlayer player(script.commands, kDt);
        while (!player.finished()) {
            engine::FrameInput f;
            f.deltaTime = kDt;
            std::string error;
            // The player fills in the frame's input first, and world.step() then consumes it. A
            // failed ASSERT leaves only play(), not the test that called it.
            ASSERT_TRUE(player.nextFrame(world, f, error)) << error;
            world.step(f);
        }
    }
    engine::GameObject& named(const char* name) {
        // The text is tried as an object's name first and as a path only if that finds nothing.
        engine::GameObject* o = world.find(name);
        if (!o)
            o = world.findPath(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    std::string parentOf(engine::GameObject& o) {
        const engine::Transform* p = o.transform().parent();
        return p ? world.pathOf(p->gameObject()) : "none";
    }
    Left left() {
        Left l;
        engine::GameObject* girl = nullptr;
        engine::GameObject* dog = nullptr;
        for (CharacterManager* c : world.findObjectsOfType<CharacterManager>(true)) {
            if (c->gameObject().name() == "Girl")
                girl = &c->gameObject();
            if (c->gameObject().name() == "Dog")
                dog = &c->gameObject();
        }
        // Without both characters nothing below can be read, so the failure is recorded and the
        // defaults are returned.
        if (!girl || !dog) {
            ADD_FAILURE() << "no girl or dog";
            return l;
        }
        auto* g = girl->getComponent<CharacterManager>();
        l.girlParent = parentOf(*girl);
        l.girlOutfit = g->currentDressNumber;
        // Being in pyjamas means outfit 1 is shown and outfit 0 hidden; both shown at once would
        // not count.
        l.girlInPyjamas = g->arrayOfDress[1]->activeSelf() && !g->arrayOfDress[0]->activeSelf();
        auto* d = dog->getComponent<CharacterManager>();
        l.dogAt = dog->transform().position();
        l.dogHandsShown = d->hand(0)->gameObject().activeInHierarchy();
        l.dogOnShelf = d->isInCharacterBar;
        l.dogOrder = d->GetLowesetSortingOrder();
        l.dogLayer = d->gameObject()
                         .getComponentInChildren<engine::SkinnedSpriteMesh>(false)
                         ->sortingLayerName;
        auto* clothes = named("Star Pyjamas").getComponent<ClothAttacherObjects>();
        if (!clothes) {
            ADD_FAILURE() << "no clothes";
            return l;
        }
        l.clothesIndex = clothes->currentIndexHolding;
        l.clothesAt = clothes->transform().position();
        l.cupParent = parentOf(named("Cup"));
        return l;
    }

    std::filesystem::path data;
    // Declared before the world, which keeps a pointer to it: members are destroyed in reverse
    // order, so the registry outlives the world.
    engine::TypeRegistry types;
    engine::World world;
};

// Two snapshots are compared, one taken after the scripted visit and one after saving and loading
// the same scene again. The first is also checked against fixed values, since a visit that changed
// nothing would come back unchanged too.
TEST_F(PlayroomTest, AVisitIsKeptAcrossLeavingTheRoomAndComingBack) {
    play(LANTERN_SCRIPTS_DIR "/playroom.txt");
    const Left before = left();
    // What the visit did.
    EXPECT_EQ(before.girlParent, "Main Camera/Character Shelf/Point 1");
    EXPECT_EQ(before.girlOutfit, 1);
    EXPECT_TRUE(before.girlInPyjamas);
    EXPECT_EQ(before.clothesIndex, 0) << "the pyjamas became her everyday clothes";
    EXPECT_NEAR(before.clothesAt.y, -3.2f, 1e-3f) << "folded on the floor";
    EXPECT_FALSE(before.dogOnShelf);
    EXPECT_TRUE(before.dogHandsShown);
    // Either paw will do here; the later comparison with this snapshot requires the same one after
    // the return.
    EXPECT_THAT(before.cupParent,
                ::testing::AnyOf("Dog/" DOG_HOLD("Left"), "Dog/" DOG_HOLD("Right")));
    // On the way: she sat on the sofa and held the cup (the landing sounds of
    // the sofa and of a hand), and the cup went back to the table with her.
    std::vector<std::string> sounds;
    for (const auto& e : world.events().ofKind("audio.play"))
        sounds.push_back(e.text);
    EXPECT_THAT(sounds, ::testing::Contains("Sounds: playroom-cushion"));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Sounds: playroom-clink"), 3)
        << "the table at the first visit, her hand, the dog's paw";

    // Leave through a door: the room saves, another scene is loaded, and
    // then the child comes back.
    ASSERT_NE(StateSaverAndLoader::instance.get(), nullptr);
    // Saving has to come before loadNow(), while the room the child played in is still the loaded
    // scene.
    ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
    ASSERT_THAT(world.scenes().loadNow("Playground"), IsEmpty());
    // Half a second in, the girl still wears outfit 0 of the designed room. One more second brings
    // the total to 1.5, past the first second, and the saved room must be back.
    frames(0.5f);
    EXPECT_EQ(left().girlOutfit, 0) << "the designed room shows for the first second";
    frames(1);

    const Left after = left();
    EXPECT_EQ(after.girlParent, before.girlParent);
    EXPECT_EQ(after.girlOutfit, before.girlOutfit);
    EXPECT_TRUE(after.girlInPyjamas);
    EXPECT_EQ(after.clothesIndex, before.clothesIndex);
    EXPECT_NEAR(after.clothesAt.x, before.clothesAt.x, 1e-3f);
    EXPECT_NEAR(after.clothesAt.y, before.clothesAt.y, 1e-3f);
    EXPECT_NEAR(after.dogAt.x, before.dogAt.x, 1e-3f);
    EXPECT_NEAR(after.dogAt.y, before.dogAt.y, 1e-3f);
    EXPECT_FALSE(after.dogOnShelf);
    EXPECT_TRUE(after.dogHandsShown);
    EXPECT_EQ(after.dogLayer, "Default");
    EXPECT_EQ(after.cupParent, before.cupParent);
}

}  // namespace
}  // namespace lantern
