/*
 * Checks how raw touches become the static down, moved and ended events, and how the component
 * takes the room's height from its background. The subscriptions write short texts into one list,
 * so a test compares the whole sequence, including what must be absent. The height and the current
 * instance are static too, and adding a further component replaces them without waiting for a
 * frame.
 */
#include <gmock/gmock.h>

#include "core/main_script.h"
#include "core/room_fixture.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_widgets.h"

namespace lantern::testing {
namespace {

using engine::TouchPhase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class MainScriptTest : public RoomTest {
  protected:
    MainScriptTest() {
        buildRoom();
        MainScript::OnMouseDown.subscribe([this](engine::Vec3 p) {
            calls.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                            "," + std::to_string(int(p.z)));
        });
        MainScript::OnMouseMoved.subscribe([this] { calls.push_back("moved"); });
        MainScript::OnMouseEnded.subscribe([this] { calls.push_back("ended"); });
        // Runs a frame without touches first, so start-up is done before a test sends its own.
        frame();
    }
    // A 100 × 100 button centred at screen (100, 700).
    engine::Button& button() {
        auto& canvas = object("Canvas");
        canvas.addComponent<engine::Canvas>();
        auto& b = object("Button", {}, &canvas.transform());
        b.transform().setLocalPosition({100, 700, 0});
        return b.addComponent<engine::Button>();
    }
    // One frame with a single touch, which therefore sits at index 0.
    void at(TouchPhase phase, engine::Vec2 screen) { frame({{0, phase, screen}}); }
    std::vector<std::string> calls;
};

TEST_F(MainScriptTest, PhasesOfTheFirstTouchBecomeEventsInScreenPixels) {
    at(TouchPhase::Began, {300, 200});
    at(TouchPhase::Stationary, {300, 200});
    at(TouchPhase::Moved, {310, 200});
    at(TouchPhase::Ended, {310, 200});
    // Four phases but three events: a stationary finger raises none.
    EXPECT_THAT(calls, ElementsAre("down 300,200,0", "moved", "ended"));
}

TEST_F(MainScriptTest, CancelledTouchRaisesNoEnd) {
    at(TouchPhase::Began, {300, 200});
    at(TouchPhase::Cancelled, {300, 200});
    EXPECT_THAT(calls, ElementsAre("down 300,200,0"));
}

TEST_F(MainScriptTest, OnlyTheTouchAtIndexZeroCounts) {
    // The first finger only rests, so whatever the second one does must stay unheard.
    frame({{0, TouchPhase::Stationary, {300, 200}}, {1, TouchPhase::Began, {500, 500}}});
    frame({{0, TouchPhase::Stationary, {300, 200}}, {1, TouchPhase::Moved, {520, 500}}});
    frame({{0, TouchPhase::Stationary, {300, 200}}, {1, TouchPhase::Ended, {520, 500}}});
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainScriptTest, BeganOverUiIsSwallowedButMoveAndEndStillArrive) {
    button();
    at(TouchPhase::Began, {100, 700});
    at(TouchPhase::Moved, {400, 400});
    at(TouchPhase::Ended, {400, 400});
    // The point (400, 400) lies outside the button, which spans 50 to 150 across and 650 to 750
    // up. Subscribers must therefore cope with an end that had no down before it.
    EXPECT_THAT(calls, ElementsAre("moved", "ended"));
}

TEST_F(MainScriptTest, HeightIsHalfTheBackgroundAndTheLastEnabledWins) {
    EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 4);
    EXPECT_EQ(MainScript::instance.get(), dispatcher);
    auto& tall = object("Tall");
    sprite(tall, {10, 12});
    auto& other = object("Other");
    auto& second =
        addConfigured<MainScript>(other, [&](MainScript& m) { m.bgTransform = tall.transform(); });
    // Half of the new background's height of 12.
    EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 6);
    EXPECT_EQ(MainScript::instance.get(), &second);
}

TEST_F(MainScriptTest, MissingBackgroundIsReportedAndLeavesTheHeight) {
    auto& bare = object("Bare");
    addConfigured<MainScript>(bare, [](MainScript&) {});
    auto& noSprite = object("Plain");
    auto& wrong = object("Wrong");
    addConfigured<MainScript>(wrong, [&](MainScript& m) { m.bgTransform = noSprite.transform(); });
    // Neither component could measure a background, so the 4 set by the fixture's dispatcher
    // stays.
    EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 4);
    EXPECT_THAT(
        logs(),
        ElementsAre(HasSubstr("Bare: MainScript has no bgTransform"),
                    HasSubstr("Wrong: MainScript background \"Plain\" has no SpriteRenderer")));
}

}  // namespace
}  // namespace lantern::testing
