// The dress-up arrows: one set shown at a time, six sets in turn with the
// wrap at 0 and 5, a click per arrow hit, and the way back to the map.
#include "activities/dressup/dressup.h"

#include <gmock/gmock.h>

#include "activities/dressup/dressup_types.h"
#include "core/room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"
#include "services/service_types.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The arrows stand 6 apart and each reaches only 0.5 to either side of its centre, so a tap at the
// origin lies outside both.
constexpr engine::Vec3 kLeftArrow{-3, 0, 0};
constexpr engine::Vec3 kRightArrow{3, 0, 0};

class DressupTest : public RoomTest {
  protected:
    DressupTest() {
        resetServiceClassWideState();
        registerDressupTypes(types);
        // "Map" has to be a known scene here, since the back key test looks for that name in the
        // log.
        world.scenes().setBuildList({"Menu", "Loading", "Map"});
        buildRoom();
        dressup = &cameraObject->addComponent<Dressup>();
        dressup->btnLeft = arrow("Left", kLeftArrow);
        dressup->btnRight = arrow("Right", kRightArrow);
        // Seven sets: only the first six are ever shown.
        for (int i = 0; i < 7; ++i) {
            // The spare set at index 6 gives the wrap something to get wrong: stepping left from 0
            // must land on 5, not on the last entry of the list.
            engine::GameObject& outfit = object("Set " + std::to_string(i));
            outfit.setActive(i == 0);
            dressup->set.emplace_back(outfit);
        }
        engine::GameObject& sound = object(Dressup::kClickSound);
        auto& source = sound.addComponent<engine::AudioSource>();
        // clicks() counts every sound played, so the source must stay silent until an arrow starts
        // it.
        source.playOnAwake = false;
        source.clip = makeClip("click");
        frame();
    }
    ~DressupTest() override { resetServiceClassWideState(); }

    // The collider is a triangle one unit wide and high around the given position. Its centre lies
    // inside it, so tapping the arrow's own position hits it.
    engine::GameObject& arrow(const std::string& name, engine::Vec3 at) {
        engine::GameObject& o = object(name, at);
        o.addComponent<engine::PolygonCollider2D>().setPoints(
            {{-0.5f, 0}, {0.5f, 0.5f}, {0.5f, -0.5f}});
        return o;
    }
    // The release matters as much as the press: without it the next tap would not begin with a new
    // press.
    void tap(engine::Vec3 at) {
        down(at);
        up();
    }
    // Lists the indices of the active sets, so comparing with a single number also proves that no
    // second set was left on.
    std::vector<int> shown() {
        std::vector<int> out;
        for (std::size_t i = 0; i < dressup->set.size(); ++i)
            if (dressup->set[i]->activeSelf())
                out.push_back(static_cast<int>(i));
        return out;
    }
    // This is a running total for the whole test, not the clicks since the last call.
    int clicks() { return static_cast<int>(played().size()); }

    Dressup* dressup = nullptr;
};

TEST_F(DressupTest, TheArrowsPageThroughSixSetsAndWrapAtBothEnds) {
    struct Case {
        int from;
        engine::Vec3 arrow;
        int to;
    };
    const Case cases[] = {
        {0, kLeftArrow, 5}, {5, kRightArrow, 0}, {2, kRightArrow, 3}, {3, kLeftArrow, 2}};
    int expectedClicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Only the counter is moved, not the set on view. In the third case set 0 is still showing
        // while the counter says 2; after the tap only set 3 may be active, so hiding just the set
        // the counter came from would not be enough.
        dressup->dressCounter = c.from;
        tap(c.arrow);
        EXPECT_EQ(dressup->dressCounter, c.to);
        EXPECT_EQ(shown(), std::vector<int>{c.to});
        EXPECT_EQ(clicks(), ++expectedClicks);
    }
}

TEST_F(DressupTest, ATapCoveringBothArrowsStepsRightThenLeftAndClicksTwice) {
    // With the left arrow laid over the right one, a single tap hits both. The steps cancel out, 5
    // to 0 by the right and 0 back to 5 by the left, so it is the count of two clicks that shows
    // both arrows answered.
    dressup->btnLeft->transform().setPosition(kRightArrow);
    dressup->dressCounter = 5;
    tap(kRightArrow);
    EXPECT_EQ(dressup->dressCounter, 5);
    EXPECT_EQ(shown(), std::vector<int>{5});
    EXPECT_EQ(clicks(), 2);
}

TEST_F(DressupTest, ATapBesideTheArrowsChangesNothing) {
    tap({0, 0, 0});
    EXPECT_EQ(shown(), std::vector<int>{0});
    EXPECT_EQ(clicks(), 0);
}

TEST_F(DressupTest, OpensWithTheBannerHiddenAndTheBackKeyLeadsToTheMap) {
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
    // The first ad event dates from the fixture's own frame, when the screen opened.
    EXPECT_THAT(world.events().ofKind("ad").front().text, HasSubstr("engine.bannerIsLoaded"));
    // The back key is part of a frame's input, so this step is made by hand with the usual frame
    // time and the key set.
    engine::FrameInput f;
    f.deltaTime = kDt;
    f.backPressed = true;
    world.step(f);
    EXPECT_THAT(logs(), Contains(HasSubstr("Map")));
}

TEST_F(DressupTest, AShopWithTooFewSetsOrWithoutArrowsOrClickIsRefused) {
    // Each fault in the text earns one message: "Left" has no collider, btnRight is not given, the
    // list has 5 entries with a null at index 3, and 6 is the first counter value past the end.
    const auto errors = engine::loadSceneText(world, R"({"objects": [
        {"name": "Left"}, {"name": "A"},
        {"name": "Shop", "components": [{"type": "Dressup", "fields": {
            "btnLeft": "Left", "set": ["A", "A", "A", null, "A"], "dressCounter": 6}}]}
    ]})",
                                              "scenes/DressUp.json", world.scenes().assets());
    // The first five messages are compared whole, scene path and component included; the last is
    // matched only by a part of its text.
    const std::string prefix = "scenes/DressUp.json: object \"Shop\": component \"Dressup\": ";
    EXPECT_THAT(errors,
                ::testing::ElementsAre(
                    prefix + "field \"btnLeft\": has no PolygonCollider2D to be tapped",
                    prefix + "field \"btnRight\": is empty",
                    prefix + "field \"set\": has 5 entries; the arrows show six sets, 0 to 5",
                    prefix + "field \"set[3]\": is empty",
                    prefix + "field \"dressCounter\": is 6; it must be 0 to 5",
                    HasSubstr("needs an object named \"btndownsound\"")));
}

}  // namespace
}  // namespace lantern::testing
