// Doors and the back key of a free-play room.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/animator.h"
#include "shell_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A room with one door to the kitchen at x = 3 (drawn 2 wide and 3 high from
// y = -1), its next button, and a picture on the UI over the door's lower
// part. `without` leaves out the object of that name.
std::string room(const std::string& without = "") {
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"Main Camera", R"({"name": "Main Camera", "tag": "MainCamera",
           "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]})"},
        {"Background", R"({"name": "Background", "transform": {"scale": [15, 10]},
           "components": [{"type": "SpriteRenderer", "fields": {"sprite": "box"}}]})"},
        {"Game", R"({"name": "Game", "components": [
           {"type": "MainScript", "fields": {"bgTransform": "Background"}}]})"},
        {"Sounds", R"({"name": "Sounds", "components": [
           {"type": "AudioSource", "fields": {"playOnAwake": false}},
           {"type": "SoundManager", "fields": {"effectSource": "Sounds",
             "buttonClick": "click"}}]})"},
        {"Saver", R"({"name": "Saver", "components": [{"type": "StateSaverAndLoader"}]})"},
        {"Back Key", R"({"name": "Back Key", "components": [
           {"type": "BackButtonScript", "fields": {"goToSceneName": "LivingRoom"}}]})"},
        {"Curtain", R"({"name": "Curtain", "components": [
           {"type": "Animator", "fields": {"clips": ["curtain-open", "curtain-close"]}},
           {"type": "SplashController", "fields": {"openingAnimation": "curtain-open",
             "closingAnimation": "curtain-close"}}],
           "children": [{"name": "Drape"}]})"},
        {"Door", R"({"name": "Door", "transform": {"position": [3, -1]}, "components": [
           {"type": "DoorScripts", "fields": {"openDoor": "Door/Open", "closeDoor": "Door/Closed",
             "nextButton": "Canvas/Next", "nextSceneName": "Kitchen",
             "openingSound": "open", "closingSound": "close"}}],
           "children": [
             {"name": "Closed", "components": [
               {"type": "SpriteRenderer", "fields": {"sprite": "door"}}]},
             {"name": "Open", "components": [
               {"type": "SpriteRenderer", "fields": {"sprite": "door"}}]}]})"},
        {"Canvas", R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
           {"name": "Next", "transform": {"position": [1000, 300]},
            "components": [{"type": "Image"}, {"type": "Button"}]},
           {"name": "Sign", "transform": {"position": [840, 360]},
            "components": [{"type": "Image", "fields": {"size": [60, 60]}}]}]})"}};
    std::string text = R"({"objects": [)";
    bool first = true;
    for (const auto& [name, json] : parts) {
        if (name == without)
            continue;
        text += (first ? "" : ",") + json;
        first = false;
    }
    return text + "]}";
}

constexpr engine::Vec3 kOnDoor{3, 1.5f, 0};
constexpr engine::Vec3 kUnderSign{3, -0.5f, 0};  // on the door, but the UI picture is on top
constexpr engine::Vec3 kBesideDoor{0.5f, 0.5f, 0};

class DoorTest : public ShellTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(load("Bathroom", room()).empty());
        frame();
    }
    bool isOpen() {
        const bool open = object("Door/Open").activeSelf();
        EXPECT_NE(open, object("Door/Closed").activeSelf());
        EXPECT_EQ(open, object("Canvas/Next").activeSelf());
        return open;
    }
    int saves() { return logged("State is Saving,..."); }
    std::vector<std::string> sounds() { return events("audio.play"); }
    bool saved() { return std::filesystem::exists(root / "data" / "Bathroom.dat"); }
};

TEST_F(DoorTest, StartsClosedAndTapsOnTheDrawnDoorToggleIt) {
    EXPECT_FALSE(isOpen());
    EXPECT_THAT(sounds(), ElementsAre("Sounds: close"));

    tapAt(kBesideDoor);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(sounds().size(), 1u);

    tapAt(kOnDoor);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(sounds().back(), "Sounds: open");
    tapAt(kBesideDoor);
    EXPECT_TRUE(isOpen());
    tapAt(kOnDoor);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(sounds().back(), "Sounds: close");
}

TEST_F(DoorTest, ATouchThatBeginsOnTheUiNeverTogglesTheDoor) {
    tapAt(kUnderSign);
    EXPECT_FALSE(isOpen());
    tapAt(kOnDoor);
    tapAt(kUnderSign);
    EXPECT_TRUE(isOpen());
}

TEST_F(DoorTest, NextSavesClosesTheCurtainAndLeavesTwoSecondsLaterOnce) {
    tapAt(kOnDoor);
    click("Canvas/Next");
    click("Canvas/Next");
    EXPECT_EQ(saves(), 1);
    EXPECT_TRUE(saved());
    EXPECT_EQ(component<engine::Animator>("Curtain").currentState(), "curtain-close");
    int clicks = 0;
    for (auto& s : sounds())
        clicks += s == "Sounds: click";
    EXPECT_EQ(clicks, 1);

    // The door still opens and closes meanwhile; the room only leaves once.
    tapAt(kOnDoor);
    EXPECT_FALSE(isOpen());
    run(2 - 5 * kDt);
    EXPECT_EQ(scene(), "Bathroom");
    run(0.25);
    EXPECT_EQ(scene(), "Kitchen");
    EXPECT_THAT(events("scene.load"), ElementsAre("Bathroom", "Kitchen"));
    EXPECT_EQ(saves(), 1);
}

// The door and the back key do not know of each other: the first to leave
// wins, and the other neither saves nor loads. A second back key is ignored.
TEST_F(DoorTest, TheFirstLeaveWinsAndTheRoomIsSavedOnce) {
    const struct {
        const char* first;
        const char* second;
        const char* leadsTo;
    } cases[] = {{"door", "back", "Kitchen"},
                 {"back", "door", "LivingRoom"},
                 {"back", "back", "LivingRoom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        ASSERT_TRUE(load("Bathroom", room()).empty());
        world.events().clear();
        frame();
        tapAt(kOnDoor);
        for (const char* press : {c.first, c.second}) {
            if (std::string(press) == "door")
                click("Canvas/Next");
            else
                back();
        }
        run(2.5);
        EXPECT_EQ(scene(), c.leadsTo);
        EXPECT_EQ(saves(), 1);
        EXPECT_THAT(events("scene.load"), ElementsAre(c.leadsTo));
    }
}

// A room behind the door that cannot be loaded (not listed, or a damaged
// file) must not keep the child behind a closed curtain: the curtain opens
// again and the door and the back key work as before.
TEST_F(DoorTest, ARoomThatCannotBeLoadedLetsTheChildStayAndLeaveAgain) {
    const struct {
        const char* target;
        bool damaged;
    } cases[] = {{"Nowhere", false}, {"Kitchen", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.damaged)
            writeScene("Kitchen", "{\"objects\": [");
        ASSERT_TRUE(
            load("Bathroom", replaced(room(), "\"Kitchen\",", std::string("\"") + c.target + "\","))
                .empty());
        frame();
        tapAt(kOnDoor);
        click("Canvas/Next");
        run(2.5);
        EXPECT_EQ(scene(), "Bathroom");
        EXPECT_EQ(component<engine::Animator>("Curtain").currentState(), "curtain-open");
        back();
        frame();
        EXPECT_EQ(scene(), "LivingRoom");
    }
}

// The load lands at the end of the frame after the press; until then the
// way out stays taken, and nothing says the room could not be left.
TEST_F(DoorTest, TheBackKeySavesAndLeavesAtOnce) {
    back();
    EXPECT_EQ(saves(), 1);
    EXPECT_TRUE(saved());
    EXPECT_EQ(component<engine::Animator>("Curtain").currentState(), "curtain-open");
    frame();
    EXPECT_EQ(scene(), "LivingRoom");
    EXPECT_THAT(events("log"), ::testing::Not(Contains(HasSubstr("could not be loaded"))));
}

// What the door and the back key rely on is checked when the room loads.
TEST_F(DoorTest, ARoomWithoutWhatTheDoorNeedsIsRefusedNamingIt) {
    const struct {
        const char* without;
        const char* missing;
        int errors;
    } cases[] = {{"Game", "MainScript", 1},
                 {"Sounds", "SoundManager", 1},
                 {"Saver", "StateSaverAndLoader", 2},  // the door and the back key
                 {"Curtain", "SplashController", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.without);
        const engine::LoadErrors errors = load("DiningRoom", room(c.without));
        ASSERT_EQ(errors.size(), static_cast<std::size_t>(c.errors));
        EXPECT_THAT(errors, Contains(AllOf(HasSubstr("scenes/DiningRoom.json"),
                                           HasSubstr("component \"DoorScripts\""),
                                           HasSubstr(std::string("no \"") + c.missing + "\""))));
        EXPECT_EQ(scene(), "Bathroom");
    }
}

TEST_F(DoorTest, ACurtainMustPlayItsClipsOnItsOwnAnimator) {
    const std::string states = R"("clips": ["curtain-open", "curtain-close"])";
    engine::LoadErrors errors =
        load("DiningRoom", replaced(room(), states, R"("clips": ["curtain-open"])"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0],
                HasSubstr("field \"closingAnimation\": \"curtain-close\" is not a state"));

    errors = load("DiningRoom", replaced(replaced(room(), states, R"("loop": true)"),
                                         R"({"type": "Animator")", R"({"type": "AudioSource")"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("needs an Animator"));
}

}  // namespace
}  // namespace lantern::testing
