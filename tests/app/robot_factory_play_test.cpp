// The robot factory as shipped: scripts/robot_factory.txt played to its end
// (two robots built, the first chosen again, back to the map), the rating
// popup online, and the scene refused, naming what is missing, when a piece
// the factory needs is taken out.
#include "activities/robots/robot_drag.h"
#include "activities/robots/robot_factory.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_widgets.h"
#include "play_log.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::HasSubstr;

// Adds two readings to the room fixture: whether a robot's parts are mounted in place, and which
// picture its button shows.
class RobotFactoryPlayTest : public RoomPlayTest {
  protected:
    // Where each part of robot `k` (1-based) stands and whether it is mounted.
    struct Built {
        bool allOnTheirSlots = true;
        bool allFixed = true;
    };
    // Compares each part with its slot, so built(1, "Blue") sets "Robot 1 Parts/Blue Head" against
    // "Robot 1/Head Slot". Both flags start true and a single failing part clears them for good.
    Built built(int k, const char* colour) {
        Built b;
        const std::string robot = "Robot " + std::to_string(k);
        const std::pair<const char*, const char*> parts[] = {{"Head", "Head Slot"},
                                                             {"Arms", "Arms Slot"},
                                                             {"Legs", "Legs Slot"},
                                                             {"Body", "Body Slot"}};
        for (auto [part, slot] : parts) {
            engine::GameObject& p = at(robot + " Parts/" + colour + " " + part);
            const engine::Vec3 d =
                p.transform().position() - at(robot + "/" + slot).transform().position();
            // Only x and y count; a difference in z does not make a part miss its slot.
            b.allOnTheirSlots = b.allOnTheirSlots && std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f;
            // A part counts as fixed once it carries no RobotDrag component.
            b.allFixed = b.allFixed && !p.getComponent<RobotDrag>();
        }
        return b;
    }
    std::string buttonLook(int k) {
        return component<engine::Image>("Robot Buttons/Robot Button " + std::to_string(k))
            .sprite->name;
    }
};

TEST_F(RobotFactoryPlayTest, TwoRobotsAreBuiltAndTheFirstChosenAgainStaysBuilt) {
    load("RobotFactory");
    EXPECT_FALSE(at("Rate Popup").activeSelf()) << "headless runs are offline";
    const std::string script = scriptText("robot_factory.txt");
    // The script is cut just before the click on Back, so the robots are checked while the factory
    // is still loaded. The second half begins with that click.
    const std::size_t leave = script.find("click Back");
    // With npos the first substr() would play the whole script and the second would throw
    // std::out_of_range.
    ASSERT_NE(leave, std::string::npos);
    play(script.substr(0, leave), "robot_factory.txt");

    const Built blue = built(1, "Blue"), red = built(2, "Red");
    EXPECT_TRUE(blue.allOnTheirSlots);
    EXPECT_TRUE(blue.allFixed);
    EXPECT_TRUE(red.allOnTheirSlots);
    EXPECT_TRUE(red.allFixed);
    // Robot 1 was chosen last, so its parts are shown and those of robot 2 hidden, though built()
    // still reads both.
    EXPECT_TRUE(at("Robot 1 Parts").activeSelf());
    EXPECT_FALSE(at("Robot 2 Parts").activeSelf());
    EXPECT_EQ(buttonLook(1), "robots-button-selected");
    EXPECT_EQ(buttonLook(2), "robots-button");
    // Two robots of four parts each make eight clunks.
    EXPECT_EQ(plays("Sounds/task-completed-1: robots-clunk"), 8);
    // Robot 1, robot 2, then robot 1 again: three choices.
    EXPECT_EQ(plays("Sounds/item-select: robots-select"), 3);

    play(script.substr(leave), "robot_factory.txt");
    EXPECT_EQ(world.scenes().activeSceneName(), "2.SelectionScene");
    EXPECT_THAT(problemLines(world.events()), ::testing::IsEmpty());
}

// Loads the factory three times in one world: answered with Later, answered with Rate, and after
// rating.
TEST_F(RobotFactoryPlayTest, OnlineThePopupAsksUntilTheChildHasRated) {
    // Set before the load, because an offline visit opens with the popup hidden.
    world.app().setInternetReachable(true);
    load("RobotFactory");
    ASSERT_TRUE(at("Rate Popup").activeSelf());
    // Under the popup the robot buttons take no press.
    play("wait 1.5\nsdown 600 75\nsup\nwait 0.2");
    // Had the press reached a button, a robot's parts would be showing.
    EXPECT_FALSE(at("Robot 1 Parts").activeSelf());
    play("tap \"Rate Popup/Later\"\nwait 0.2");
    EXPECT_FALSE(at("Rate Popup").activeSelf());

    load("RobotFactory");  // the next visit asks again
    ASSERT_TRUE(at("Rate Popup").activeSelf());
    play("tap \"Rate Popup/Rate\"\nwait 0.2");
    EXPECT_FALSE(at("Rate Popup").activeSelf());
    EXPECT_EQ(world.app().settings().getInt("RateUs"), 1);
    // ElementsAre with one matcher allows exactly one opened address in the whole test, so Later
    // must have opened none.
    EXPECT_THAT(world.events().ofKind("url.open"),
                ::testing::ElementsAre(::testing::Field(&engine::LoggedEvent::text,
                                                        HasSubstr("market://details?id="))));
    load("RobotFactory");
    EXPECT_FALSE(at("Rate Popup").activeSelf()) << "rated: never again";
}

TEST_F(RobotFactoryPlayTest, ASceneWithoutWhatTheFactoryNeedsIsRefused) {
    // A piece of the scene's text, what replaces it, and the error expected from loading the
    // result.
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // Each edit breaks one rule only. "Ground", for example, replaces the Later button to test
    // that the button must lie inside the popup, and dropping "Robot 3 Parts" leaves two entries
    // for three robots.
    for (const Case& c : {
             Case{"\"name\": \"task-completed-1\"", "\"name\": \"Done Sound\"",
                  "component \"RobotFactory\": needs an object named \"task-completed-1\""},
             Case{"\"btnLater\": \"Rate Popup/Later\"", "\"btnLater\": \"Ground\"",
                  "field \"btnLater\": is not inside rateUspopup"},
             Case{", \"Robot 3 Parts\"]", "]", "field \"robotParts\": has 2 entries for 3 robots"},
             Case{"\"selected\": \"robots-button-selected\",", "", "field \"selected\": is empty"},
         }) {
        const engine::LoadErrors errors = errorsOfEdited("RobotFactory", c.from, c.to);
        // The errors must name the scene file and the object as well as the reason, which is
        // checked separately below.
        EXPECT_THAT(errors, ::testing::Contains(HasSubstr(
                                "scenes/RobotFactory.json: object \"Main Camera\": component")))
            << c.from;
        EXPECT_THAT(errors, ::testing::Contains(HasSubstr(c.error))) << c.from;
    }
}

}  // namespace
}  // namespace lantern::testing
