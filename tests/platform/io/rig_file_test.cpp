// Rigs in asset files and scene files: a rig builds its bones, meshes and
// outfits under the object that asks for it, the scene can name them, and
// every mistake names the file, the rig and the bone or mesh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/asset_files.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_file.h"
#include "platform/render/rig.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The arm's pivot is the middle of its top edge and the body's the middle of its bottom edge. The
// positions expected below depend on this: an arm placed at [0.3, 2] covers x 0.2 to 0.4 and y 1
// to 2.
constexpr const char* kSprites = R"({"sprites": {
    "body": {"size": [0.4, 1], "pivot": [0.5, 0]},
    "arm": {"size": [0.2, 1], "pivot": [0.5, 1]}
}})";

// An upright figure: a body on the hip and an arm hanging from the shoulder,
// bent at the elbow; two outfits.
constexpr const char* kRig = R"({"rigs": {"figure": {
    "bones": [
        {"name": "Hip", "position": [0, 1]},
        {"name": "Shoulder", "parent": "Hip", "position": [0.3, 1]},
        {"name": "Elbow", "parent": "Shoulder", "position": [0, -0.5]},
        {"name": "Hand", "parent": "Elbow", "position": [0, -0.5]},
        {"name": "Hold", "parent": "Hand"}
    ],
    "outfits": ["Day", "Night"],
    "meshes": [
        {"name": "Arm", "sprite": "arm", "order": 3, "at": [0.3, 2], "grid": [1, 4],
         "bones": ["Shoulder", "Elbow"]},
        {"name": "Body", "sprite": "body", "order": 1, "at": [0, 1], "bone": "Hip"},
        {"name": "Shirt", "sprite": "body", "order": 2, "at": [0, 1], "bone": "Hip",
         "outfit": "Day"},
        {"name": "Gown", "sprite": "body", "order": 2, "at": [0, 1], "bone": "Hip",
         "outfit": "Night"}
    ]
}}})";

// Loads assets and scenes from text into one database and one world. `types` is declared before
// `world`, so the registry outlives the world that was given its address.
class RigFileTest : public ::testing::Test {
  protected:
    RigFileTest() {
        registerEngineTypes(types);
        world.setTypeRegistry(&types);
    }
    // The sprites go in first because the rig's meshes name them. Errors of both texts are
    // returned in one list, sprites first. A second call on the same database would define the
    // sprites twice.
    LoadErrors assets(const std::string& rig) {
        LoadErrors e = loadAssetText(kSprites, "assets/looks.json", db);
        for (auto& more : loadAssetText(rig, "assets/rigs.json", db))
            e.push_back(more);
        return e;
    }
    LoadErrors scene(const std::string& text) {
        return loadSceneText(world, text, "scenes/Room.json", db);
    }
    TypeRegistry types;
    World world;
    AssetDatabase db;
};

// "Pointer" refers to a bone by path, which works only if the rig's objects exist by the time
// references are resolved.
TEST_F(RigFileTest, ASceneObjectGetsTheRigsBonesMeshesAndOutfitsBeforeItsOwnChildren) {
    ASSERT_THAT(assets(kRig), IsEmpty());
    ASSERT_THAT(scene(R"({"objects": [
        {"name": "Kid", "rig": "figure", "transform": {"position": [5, 0]},
         "children": [{"name": "Badge"}]},
        {"name": "Pointer", "components": [{"type": "IkChain",
         "fields": {"target": "Kid/Hip/Shoulder/Elbow/Hand/Hold"}}]}
    ]})"),
                IsEmpty());
    GameObject* kid = world.findPath("Kid");
    ASSERT_NE(kid, nullptr);
    // Direct children in sibling order: the rig's root bone, the object holding its meshes, then
    // the child written in the scene.
    std::vector<std::string> children;
    for (Transform* t : kid->transform().children())
        children.push_back(t->gameObject().name());
    EXPECT_THAT(children, ElementsAre("Hip", "SpriteMeshes", "Badge"));
    EXPECT_EQ(
        world.findPath("Kid/Hip/Shoulder/Elbow/Hand")->transform().child(0)->gameObject().name(),
        "Hold");
    // "Day" is first in the rig's list of outfits and starts active, while "Night" is built but
    // switched off. Its mesh can still be found by path.
    EXPECT_TRUE(world.findPath("Kid/SpriteMeshes/Day")->activeSelf());
    EXPECT_FALSE(world.findPath("Kid/SpriteMeshes/Night")->activeSelf());
    ASSERT_NE(world.findPath("Kid/SpriteMeshes/Night/Gown"), nullptr);

    auto* arm = world.findPath("Kid/SpriteMeshes/Arm")->getComponent<SkinnedSpriteMesh>();
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->sortingOrder, 3);
    EXPECT_EQ(arm->mesh->name, "figure/Arm");
    // A grid of 1 column and 4 rows has (1 + 1) * (4 + 1) = 10 corners.
    ASSERT_THAT(arm->mesh->vertices, SizeIs(10));
    // At rest the mesh lies where the rig drew it, moved with the object.
    EXPECT_NEAR(arm->bounds().min().x, 5.2f, 1e-5f);
    // The rig draws the arm from x 0.2 to 0.4 and y 1 to 2; the object stands at x 5, so the left
    // edge is at 5.2 and the top stays at 2.
    EXPECT_NEAR(arm->bounds().max().y, 2, 1e-5f);
    // The elbow bends the forearm; the hand end follows it.
    world.findPath("Kid/Hip/Shoulder/Elbow")->transform().setLocalEulerAngles({0, 0, 90});
    // The elbow rests at (5.3, 1.5) and the hand 0.5 below it. Turned by 90 degrees, the forearm
    // points along +x, so the hand comes to x 5.8. The arm is 0.2 wide, so its lower edge is at
    // 1.5 - 0.1 = 1.4. The loose tolerance leaves the exact blend between the two bones open.
    EXPECT_NEAR(arm->bounds().max().x, 5.8f, 0.06f);
    EXPECT_NEAR(arm->bounds().min().y, 1.4f, 0.06f);
}

TEST_F(RigFileTest, RigsAreReadAfterTheSpritesOfEveryFileOfTheFolder) {
    // "a-rigs.json" sorts before "b-looks.json": the rig still finds its sprites.
    const auto dir = std::filesystem::temp_directory_path() / "lantern-rig-order";
    // The folder name is fixed, so files left by an interrupted run are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
    // The stream is a temporary, closed when the statement ends, so both files are complete before
    // the folder is read.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / "assets" / name) << text;
    };
    write("a-rigs.json", kRig);
    write("b-looks.json", kSprites);
    EXPECT_THAT(loadAssetDirectory(dir / "assets", db), IsEmpty());
    // A rig's meshes are also stored as assets of their own, under "rig/mesh".
    EXPECT_NE(db.get<Rig>("figure"), nullptr);
    EXPECT_NE(db.get<SpriteMesh>("figure/Arm"), nullptr);
    std::filesystem::remove_all(dir);
}

// One edit to the good rig. The replacement comes before the text it replaces, which is easy to
// swap by mistake when adding a row.
struct BadRig {
    const char* what;
    const char* change;  // replaces the first "from" of the good rig
    const char* from;
    const char* error;
};

TEST_F(RigFileTest, MistakesNameTheFileTheRigAndTheBoneOrMesh) {
    // Just the first match is replaced, so the order of entries in kRig decides which one a row
    // breaks: the first `"bone": "Hip"` belongs to "Body", the first `"parent": "Hip"` to
    // "Shoulder". "Body" has no grid and so 4 vertices, against which one weight list is too few.
    // With 3 vertices the valid numbers are 0 to 2, so 3 is refused.
    const BadRig cases[] = {
        {"unknown parent", R"("parent": "Hips")", R"("parent": "Hip")",
         R"(assets/rigs.json: rig "figure": bone "Shoulder": field "parent": no bone named "Hips" before it)"},
        {"bone twice", R"({"name": "Hip", "parent": "Hand"})",
         R"({"name": "Hold", "parent": "Hand"})", R"(rig "figure": bone "Hip": defined twice)"},
        {"mesh on an unknown bone", R"("bones": ["Shoulder", "Wrist"])",
         R"("bones": ["Shoulder", "Elbow"])",
         R"(rig "figure": mesh "Arm": field "bones[1]": no bone named "Wrist")"},
        {"unknown sprite", R"("sprite": "legs")", R"("sprite": "body")",
         R"(rig "figure": mesh "Body": field "sprite": no sprite named "legs")"},
        {"unknown outfit", R"("outfit": "Party")", R"("outfit": "Day")",
         R"(rig "figure": mesh "Shirt": field "outfit": no outfit named "Party")"},
        {"two ways to weigh", R"("bone": "Hip", "bones": ["Hip"])", R"("bone": "Hip")",
         R"(rig "figure": mesh "Body": give one of "bone", "bones" or "weights")"},
        {"weights for other vertices", R"("weights": [[["Hip", 1]]])", R"("bone": "Hip")",
         R"(rig "figure": mesh "Body": field "weights": 1 weight lists for 4 vertices)"},
        {"bad grid", R"("grid": [0, 4])", R"("grid": [1, 4])",
         R"(rig "figure": mesh "Arm": field "grid": expected [columns, rows])"},
        {"vertex out of range",
         R"("vertices": [[0, 0], [1, 0], [0, 1]], "uvs": [[0, 0], [1, 0], [0, 1]],
           "triangles": [[0, 1, 3]], "bone": "Hip")",
         R"("at": [0, 1], "bone": "Hip")",
         R"(rig "figure": mesh "Body": triangle 0 names vertex 3 of 3)"},
    };
    for (const BadRig& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rig = kRig;
        const auto at = rig.find(c.from);
        // If kRig is reworded so that a row's text no longer occurs, the test stops here instead
        // of loading an unbroken rig.
        ASSERT_NE(at, std::string::npos);
        rig.replace(at, std::string(c.from).size(), c.change);
        // Starts from an empty database, because assets() loads the sprites again and they would
        // be reported as defined twice.
        db = AssetDatabase{};
        const LoadErrors errors = assets(rig);
        // A single error also shows that the sprites loaded and that the broken bone or mesh
        // caused no further messages.
        ASSERT_THAT(errors, SizeIs(1));
        EXPECT_THAT(errors[0], HasSubstr(c.error));
        EXPECT_EQ(db.get<Rig>("figure"), nullptr) << "a rig with an error is left out";
    }
}

// Covers a rig name that is not in the database and a value that is not a name at all. Neither
// attempt may leave "Kid" in the world.
TEST_F(RigFileTest, ASceneNamingAnUnknownRigIsRefused) {
    ASSERT_THAT(assets(kRig), IsEmpty());
    EXPECT_THAT(
        scene(R"({"objects": [{"name": "Kid", "rig": "figurine"}]})"),
        ElementsAre(R"(scenes/Room.json: object "Kid": rig "figurine": no rig named "figurine")"));
    EXPECT_THAT(scene(R"({"objects": [{"name": "Kid", "rig": 3}]})"),
                ElementsAre(HasSubstr(R"(object "Kid": "rig" must be a rig name, got 3)")));
    EXPECT_EQ(world.findPath("Kid"), nullptr);
}

}  // namespace
}  // namespace engine
