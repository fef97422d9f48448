// Props whose scene entry lacks what they need are refused when the room
// loads, with the object, component and field named.
#include <gmock/gmock.h>

#include "core/room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"

namespace lantern::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One row of the table below, which drives one run of the parameterised test. The members point to
// string literals, so a row owns nothing and stays valid for the whole run of the program.
struct BrokenProp {
    // Becomes the test's name once characters other than letters and digits are turned into
    // underscores. Labels must still differ after that: "one-shot" and "one shot" would both give
    // "one_shot", and GoogleTest does not accept duplicate names.
    const char* label;
    // Has to be one complete JSON object without a trailing comma, because the test adds only the
    // surrounding list. Fields refer to objects by path, so a child "A" is written "P/A".
    const char* object;  // JSON of the one object in the room
    // A fragment of the message, without the scene and object prefix that the test checks
    // separately. A row that quotes only the field or the need does not pin down which component
    // reported it.
    const char* expected;
};

// Every case is one object named "P"; what it lacks is in `expected`.
const BrokenProp kCases[] = {
    {"turning locker without tap region",
     R"({"name": "P", "components": [{"type": "LockerObject"}]})",
     R"(component "LockerObject": needs a BoxCollider2D)"},
    {"picture locker without pictures",
     R"({"name": "P", "components": [{"type": "LockerObject", "fields": {"isAngleBased": false}}]})",
     R"(component "LockerObject": field "OpenStateImage": is empty)"},
    {"collider-based pictures without colliders",
     R"({"name": "P", "components": [{"type": "LockerObject", "fields": {"isAngleBased": false,
        "isColliderBased": true, "OpenStateImage": "P/A", "CloseStateImage": "P/A"}}],
        "children": [{"name": "A", "components": [{"type": "SpriteRenderer"}]}]})",
     R"(field "CloseStateImage": has no 2D collider)"},
    {"locker area that is no area",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"},
        {"type": "LockerObject", "fields": {"arrayOfAreaUnderConsidration": ["P"]}}]})",
     R"(field "arrayOfAreaUnderConsidration": item 0 ("P") is not a placement area)"},
    {"switch without collider", R"({"name": "P", "components": [{"type": "SwitcherObject"}]})",
     R"(component "SwitcherObject": needs a BoxCollider2D)"},
    {"one-shot switch without effect",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"}, {"type": "SwitcherObject",
        "fields": {"isParticleSystemBased": true, "isParticleLoopBased": false}}]})",
     R"(field "arrayOfParticleSystems": needs a first particle system)"},
    {"state changer without looks",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"}, {"type": "SpriteRenderer"},
        {"type": "StateChangerObject", "fields": {"isSpriteBased": true}}]})",
     R"(field "arrayOfSpritesToChangeWith": is empty)"},
    {"animated state changer without animator",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"},
        {"type": "StateChangerObject", "fields": {"arrayOfAnimatioinClips": ["spin"]}}]})",
     R"(needs an Animator)"},
    {"hinge without chain target",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"}, {"type": "HingeMachinesObjects"}]})",
     R"(component "HingeMachinesObjects": field "IK_CCD": is empty)"},
    {"dispenser without spot",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"}, {"type": "ObjectGenerator"}]})",
     R"(component "ObjectGenerator": field "instantiationPoint": is empty)"},
    {"dispenser copy that is no prop",
     R"({"name": "P", "components": [{"type": "BoxCollider2D"}, {"type": "ObjectGenerator",
        "fields": {"arrayOfObjectsHolding": ["P/A"], "instantiationPoint": "P"}}],
        "children": [{"name": "A"}]})",
     R"(field "arrayOfObjectsHolding": item 0 ("A") has no Interactable)"},
    {"pouring without prop",
     R"({"name": "P", "components": [{"type": "InteractableEventHandler"}]})",
     R"(component "InteractableEventHandler": needs an Interactable)"},
    {"trail without prop", R"({"name": "P", "components": [{"type": "AeroplanePartHandler"}]})",
     R"(needs an Interactable)"},
    {"sparkles without area", R"({"name": "P", "components": [{"type": "TurnparticlesOn"}]})",
     R"(component "TurnparticlesOn": needs a PlacingObjectData)"},
    {"unfolding without area", R"({"name": "P", "components": [{"type": "Unfolded"}]})",
     R"(component "Unfolded": needs a PlacingObjectData)"},
};

// Joins the room fixture with one table row per run. The base constructor registers the engine and
// core types, which lets the scene text name components by type. buildRoom is not called, so the
// scene's own object is the one under test.
class PropSetupTest : public RoomTest, public ::testing::WithParamInterface<BrokenProp> {
  protected:
    PropSetupTest() {
        // The row for the animated state changer names a clip "spin". With that clip in the asset
        // store, the name can be found and the missing Animator remains as the thing to report.
        auto spin = std::make_shared<engine::AnimationClip>();
        spin->name = "spin";
        // Must happen before the load, which is given this same asset store; the constructor runs
        // ahead of the test body, so the order holds.
        world.scenes().assets().add(spin);
    }
};

TEST_P(PropSetupTest, IsRefusedWithTheObjectComponentAndFieldNamed) {
    const BrokenProp& c = GetParam();
    // The scene comes from the string, while the path serves to name the scene in messages, as the
    // check below shows. Problems come back as a list of texts.
    const auto errors =
        engine::loadSceneText(world, std::string(R"({"objects": [)") + c.object + "]}",
                              "scenes/Room.json", world.scenes().assets());
    // Both fragments must occur in the same error, since AllOf sits inside Contains. Further
    // errors in the list do not fail the row.
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr(R"(scenes/Room.json: object "P")"),
                                       HasSubstr(c.expected))));
}

// GoogleTest allows only letters, digits and underscores in these names, so "switch without
// collider" becomes "switch_without_collider".
INSTANTIATE_TEST_SUITE_P(Props, PropSetupTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    // Characters are changed in place through the reference. The cast matters because isalnum is
    // undefined for negative values, which a plain char can hold.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// The counterpart to the table: a check that refused every locker would pass all the rows above
// but fail here. The door has its tap region, and its area entry names an object that carries a
// PlacingObjectData, unlike the row where "P" lists itself.
TEST_F(RoomTest, AWellBuiltLockerLoadsWithoutComplaint) {
    const auto errors = engine::loadSceneText(world, R"({"objects": [
        {"name": "Shelf", "components": [{"type": "BoxCollider2D"}, {"type": "PlacingObjectData"}]},
        {"name": "Door", "components": [{"type": "BoxCollider2D"},
            {"type": "LockerObject", "fields": {"arrayOfAreaUnderConsidration": ["Shelf"]}}]}
    ]})",
                                              "scenes/Room.json", world.scenes().assets());
    EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
}  // namespace lantern::testing
