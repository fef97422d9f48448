// What scene files must give characters, the shelf, clothes and threads: each
// gap is a load error naming the file, object, component and field, and the
// scene is refused.
#include <gmock/gmock.h>

#include "characters/character_fixture.h"
#include "platform/io/scene_file.h"

namespace lantern::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One complete, valid scene is kept as text, and each case breaks it in a single place and loads
// it again. The unbroken text is loaded first, which ties every later error to its edit. Loading
// goes through the same text loader each time, with the clip and the sprite that the scene names
// supplied by the fixture. The edits search for exact pieces of this text, so changing its
// wording, spacing or order can affect them.
constexpr const char* kRoom = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}],
   "children": [
     {"name": "Shelf", "components": [
        {"type": "SpriteRenderer"},
        {"type": "CharacterBarController", "fields": {"isAutoGetStandingPoints": true, "characterPanelTransform": "Canvas/Shelf Button"}}],
      "children": [{"name": "Point"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "Shelf Button", "components": [{"type": "Button"}]}]},
  {"name": "Kid", "tag": "Character", "components": [
     {"type": "BoxCollider2D"},
     {"type": "Animator", "fields": {"clips": ["wave"]}},
     {"type": "CharacterManager", "fields": {"AutoGetParts": true}}],
   "children": [
     {"name": "LeftArm_3", "children": [{"name": "Hand", "children": [{"name": "Hold"}]}]},
     {"name": "RightArm_3", "children": [{"name": "Hand", "children": [{"name": "Hold"}]}]},
     {"name": "SpriteMeshes", "children": [
        {"name": "LeftArm_2", "components": [{"type": "SkinnedSpriteMesh"}]},
        {"name": "RightArm_2", "components": [{"type": "SkinnedSpriteMesh"}]}]}]},
  {"name": "Shirt", "components": [
     {"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
     {"type": "ClothAttacherObjects", "fields": {"arrayOfFoldedTextures": ["look"],
                                                 "arrayOfUnFoldedTextures": ["look"]}}]},
  {"name": "Thread", "active": false, "components": [
     {"type": "LineRenderer"},
     {"type": "ThreadRenderer", "fields": {"arrayOfThreadPoints": ["Thread/A", "Thread/B"]}}],
   "children": [{"name": "A"}, {"name": "B"}]},
  {"name": "Balloon", "components": [
     {"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
     {"type": "AttacherObjects", "fields": {"startingStaticPoint": "Shirt",
                                            "endingMovingPoint": "Balloon", "ThreadTemplate": "Thread"}}]}
]})";

// One edit of the room and the error it must cause. `from` has to match the text character by
// character, including line breaks and indentation.
struct Gap {
    const char* what;
    const char* from;  // replaced, first occurrence
    const char* to;
    // Part of the first error reported; the file name in front of it is checked separately.
    const char* error;
};

class SceneChecksTest : public CharacterTest {
  protected:
    // Supplies what the scene refers to by name, the clip "wave" and the sprite "look", so that no
    // error about a missing asset gets in the way.
    SceneChecksTest() {
        auto wave = std::make_shared<engine::AnimationClip>();
        wave->name = "wave";
        engine::AnimationEvent e;
        // This event is what makes the arm mesh necessary: the clip changes the right hand's
        // sorting, so the case that renames "RightArm_2" has something to fail on.
        e.function = "ChangeRightHandSorting";
        wave->events.push_back(e);
        assets.add<engine::AnimationClip>(wave);
        assets.add<engine::Sprite>(makeSprite({1, 1}, "look"));
    }
    // The path is not opened, as the text is passed in directly; it is the name that the errors
    // must begin with.
    engine::LoadErrors load(const std::string& text) {
        return engine::loadSceneText(world, text, "scenes/Room.json", assets);
    }
    engine::AssetDatabase assets;
};

TEST_F(SceneChecksTest, EveryMissingPieceIsALoadErrorNamingWhatIsMissing) {
    ASSERT_THAT(load(kRoom), IsEmpty());
    // Empties the world again, since the loop takes a missing "Kid" as proof that a broken scene
    // was refused.
    world.clearScene();
    // Each edit keeps the JSON well formed, so the error comes from the check and not from the
    // parser. Where a piece occurs twice, the first is meant: the hand that loses its hold point
    // is the left one. The button case names an object that exists but has no Button, which is a
    // different gap from an unknown name. The thread object is inactive in the scene and is
    // checked all the same.
    const Gap gaps[] = {
        {"no shelf",
         R"({"type": "CharacterBarController", "fields": {"isAutoGetStandingPoints": true, "characterPanelTransform": "Canvas/Shelf Button"}})",
         R"({"type": "MainScript"})",
         R"(object "Kid": component "CharacterManager": the scene has characters but no character shelf)"},
        {"no hand bone", R"("name": "LeftArm_3")", R"("name": "LeftArm_4")",
         R"(object "Kid": component "CharacterManager": needs a bone named "LeftArm_3")"},
        {"a hand without hold point", R"({"name": "Hand", "children": [{"name": "Hold"}]})",
         R"({"name": "Hand"})", R"(hand "Hand" needs a hold point as its first child)"},
        {"hands neither found nor configured", R"("AutoGetParts": true)",
         R"("AutoGetParts": false)",
         R"(object "Kid": component "CharacterManager": field "arrayOfHands": item 0 is empty)"},
        {"clips move a hand that has no mesh", R"("name": "RightArm_2")", R"("name": "RightArm")",
         R"(needs a skinned sprite mesh "RightArm_2" under the child "SpriteMeshes")"},
        {"a shelf that is not under the camera",
         R"("tag": "MainCamera", "components": [{"type": "Camera"}])", R"("tag": "MainCamera")",
         R"(object "Main Camera/Shelf": component "CharacterBarController": must be a child of the main camera)"},
        {"a shelf without its button", R"("characterPanelTransform": "Canvas/Shelf Button")",
         R"("characterPanelTransform": "Canvas")",
         R"(component "CharacterBarController": field "characterPanelTransform": names an object without a Button)"},
        {"clothes without a box to refit", R"({"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
     {"type": "ClothAttacherObjects")",
         R"({"type": "SpriteRenderer"},
     {"type": "ClothAttacherObjects")",
         R"(object "Shirt": component "ClothAttacherObjects": needs a BoxCollider2D)"},
        {"a thread without template", R"("ThreadTemplate": "Thread")", R"("ThreadTemplate": null)",
         R"(object "Balloon": component "AttacherObjects": field "ThreadTemplate": is empty)"},
        {"a thread of one point", R"(["Thread/A", "Thread/B"])", R"(["Thread/A"])",
         R"(component "ThreadRenderer": field "arrayOfThreadPoints": needs at least 2 points)"},
    };
    for (const Gap& g : gaps) {
        SCOPED_TRACE(g.what);
        // A fresh copy for each case, so the edits never add up.
        std::string text = kRoom;
        const auto at = text.find(g.from);
        // Stops when the piece is no longer in the room; otherwise the replacement would have no
        // place to go.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(g.from).size(), g.to);
        const engine::LoadErrors errors = load(text);
        // Has to be an ASSERT, because the next lines read the first error.
        ASSERT_THAT(errors, Not(IsEmpty()));
        EXPECT_THAT(errors[0], HasSubstr("scenes/Room.json: "));
        EXPECT_THAT(errors[0], HasSubstr(g.error));
        // A refused scene leaves no character behind, not even a half-built one, which is also why
        // the loop needs no clearing between cases.
        EXPECT_EQ(world.findPath("Kid"), nullptr) << "the scene is refused";
    }
}

}  // namespace
}  // namespace lantern::testing
