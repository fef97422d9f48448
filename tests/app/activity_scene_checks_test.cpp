// The bathroom and the kitchen refuse to load when a named object, a
// reference or a piece their activities rely on is missing, with an error
// naming the file, the object, the component and the field, instead of
// failing while the child plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app_fixture.h"
#include "game_types.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern::testing {
namespace {

using ::testing::HasSubstr;

// The edit works on plain text and knows nothing of JSON, so the quotes and field name in the
// search text are what limit it to the right place. Text without them also changes paths that
// contain it.
struct Edit {
    const char* from;  // every occurrence of this text in the shipped scene file...
    const char* to;    // ...replaced by this
};

// The error is only a part of the expected message, looked for anywhere in the load errors.
struct BrokenScene {
    const char* scene;
    std::vector<Edit> edits;
    const char* error;
};

// GoogleTest finds this by argument type and uses it to print a failing case. It takes the first
// edit, so a case needs at least one.
void PrintTo(const BrokenScene& c, std::ostream* os) {
    *os << c.scene << ": " << c.edits.front().from;
}

// Serves both kinds of test here. GetParam() may be used only in the parameterised one; the plain
// test works on the unedited copy.
class ActivitySceneCheckTest : public ::testing::TestWithParam<BrokenScene> {
  protected:
    ActivitySceneCheckTest() {
        resetGameClassWideState();
        // The process id alone is enough for the name: tests in one process run one after another,
        // and each begins by deleting the folder and copying the content again. Edits therefore
        // never reach the shipped files or the next case.
        content = std::filesystem::temp_directory_path() /
                  ("lantern-checks-" + std::to_string(::getpid()));
        std::filesystem::remove_all(content);
        std::filesystem::copy(LANTERN_CONTENT_DIR, content,
                              std::filesystem::copy_options::recursive);
        engine::registerEngineTypes(types);
        registerGameTypes(types);
        world.setTypeRegistry(&types);
    }
    ~ActivitySceneCheckTest() override {
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
        resetGameClassWideState();
    }
    // Returns void because a fatal ASSERT needs that. A failed ASSERT leaves only this function,
    // and the calling test goes on, already marked as failed.
    void edit(const std::string& scene, const std::vector<Edit>& edits) {
        const std::filesystem::path file = content / "scenes" / (scene + ".json");
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string s = text.str();
        // Edits are applied in turn to the same text, so a later one sees what an earlier one
        // wrote.
        for (const Edit& e : edits) {
            const std::string from = e.from, to = e.to;
            // Without this check, search text that no longer occurs in the scene would leave the
            // file unchanged, and the case would fail later with a puzzling missing error.
            ASSERT_NE(s.find(from), std::string::npos) << from;
            // The search goes on after the inserted text, not inside it. Replacing "a" with "aa"
            // from the same position would otherwise never end.
            for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
                s.replace(at, from.size(), to);
        }
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before loadErrors() reads it.
        std::ofstream(file) << s;
    }
    // Call this after edit(), so that the world is pointed at a folder that already holds the
    // changes. Only the messages from loadNow() are gathered, one per line; an empty result means
    // the scene loaded without errors.
    std::string loadErrors(const std::string& scene) {
        world.scenes().setContentDirectory(content);
        std::string all;
        for (const auto& e : world.scenes().loadNow(scene))
            all += e + "\n";
        return all;
    }

    std::filesystem::path content;
    engine::TypeRegistry types;
    engine::World world;
};

// The control for the broken cases: the same copy without edits gives no errors, so the errors
// below come from the edits.
TEST_F(ActivitySceneCheckTest, TheShippedRoomsLoad) {
    EXPECT_EQ(loadErrors("Bathroom"), "");
    EXPECT_EQ(loadErrors("Kitchen"), "");
}

TEST_P(ActivitySceneCheckTest, AMissingPieceIsALoadErrorNamingIt) {
    const BrokenScene& c = GetParam();
    edit(c.scene, c.edits);
    const std::string errors = loadErrors(c.scene);
    EXPECT_THAT(errors, HasSubstr(std::string("scenes/") + c.scene + ".json: object "));
    EXPECT_THAT(errors, HasSubstr(c.error));
    // A refused scene must not become the active one, even though its name was asked for.
    EXPECT_NE(world.scenes().activeSceneName(), c.scene);
}

// Most cases empty a reference or rename an object that is looked up by name. The "latto" case
// needs two edits: the object gets a new name and the paths to it follow, so the reference still
// resolves and only the rule about the name is broken. "KitchenRoom" is replaced everywhere for a
// similar reason. The last case swaps CameraController for Camera, another component type, so the
// complaint is about the missing controller and not about an unknown type.
INSTANTIATE_TEST_SUITE_P(
    Rooms, ActivitySceneCheckTest,
    ::testing::Values(
        BrokenScene{"Bathroom",
                    {{"\"bar\": \"Tap Repair/bar\"", "\"bar\": null"}},
                    "object \"Main Camera\": component \"activities\": field \"bar\": is empty"},
        BrokenScene{"Bathroom",
                    {{"\"name\": \"latto\"", "\"name\": \"Latto\""},
                     {"Tap Repair/latto", "Tap Repair/Latto"}},
                    "field \"latto\": must be named \"latto\""},
        BrokenScene{"Bathroom",
                    {{"\"name\": \"indicator\"", "\"name\": \"Indicator\""}},
                    "component \"activities\": needs an object named \"indicator\""},
        BrokenScene{"Bathroom",
                    {{"\"name\": \"Broken Tap Particles\"", "\"name\": \"Spray\""}},
                    "needs an object named \"Broken Tap Particles\""},
        BrokenScene{"Bathroom",
                    {{"\"name\": \"task-completed-2\"", "\"name\": \"task-done\""}},
                    "needs an object named \"task-completed-2\" carrying AudioSource"},
        BrokenScene{"Bathroom",
                    {{"\"name\": \"Tub Front\"", "\"name\": \"Front\""}},
                    "component \"TubHandling\": needs an object named \"Tub Front\""},
        BrokenScene{"Bathroom",
                    {{"Tap particles", "Tap Water"}},
                    "component \"WaterFill\": needs an object named \"Tap particles\""},
        BrokenScene{"Bathroom",
                    {{"\"blower\": \"Hair Dryer\"", "\"blower\": null"}},
                    "component \"Blower\": field \"blower\": is empty"},
        BrokenScene{
            "Kitchen",
            {{"\"bunsObject\": \"KitchenRoom/Hot Dog Panel/Buns (1)\"", "\"bunsObject\": null"}},
            "object \"KitchenRoom\": component \"KitchenActivities\": field "
            "\"bunsObject\": is empty"},
        BrokenScene{"Kitchen",
                    {{"\"name\": \"task sound\"", "\"name\": \"fanfare\""}},
                    "needs an object named \"task sound\""},
        BrokenScene{"Kitchen",
                    {{"KitchenRoom", "Hot Dog Stand"}},
                    "the scene has no object \"KitchenRoom\" with KitchenActivities"},
        BrokenScene{"Kitchen",
                    {{"\"name\": \"Chicken Cooked-1\"", "\"name\": \"Drumstick\""}},
                    "component \"PlacingObjectDataEventHandler\": needs an object named "
                    "\"Chicken Cooked-1\""},
        BrokenScene{"Kitchen",
                    {{"{\"type\": \"CameraController\"}", "{\"type\": \"Camera\"}"}},
                    "has no CameraController"}));

}  // namespace
}  // namespace lantern::testing
