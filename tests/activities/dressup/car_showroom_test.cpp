// The showroom: a car button shows its car, a colour button paints the car
// shown, and each car keeps its paint while the child looks at the others.
#include "activities/dressup/car_showroom.h"

#include <gmock/gmock.h>

#include "activities/dressup/dressup_types.h"
#include "core/room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"
#include "platform/ui/ui_widgets.h"
#include "services/service_types.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// White doubles as the expected paint of a car that was never painted; the wanted result for car 2
// rests on that.
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr engine::Color kBlue{0.1f, 0.3f, 0.9f, 1};

class CarShowroomTest : public RoomTest {
  protected:
    // The whole showroom is in place before the closing frame(), so the component's first frame
    // finds its cars, sounds and swatches ready. Car 0 is the one left active, which matches the
    // car that takes paint before any choice is made.
    CarShowroomTest() {
        resetServiceClassWideState();
        registerDressupTypes(types);
        buildRoom();
        showroom = &cameraObject->addComponent<carShowroom>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& car = object("Car " + std::to_string(i));
            sprite(car, {3, 1.5f});
            car.setActive(i == 0);
            showroom->car.emplace_back(car);
        }
        for (const char* name : {carShowroom::kSelectSound, carShowroom::kPaintSound}) {
            auto& source = object(name).addComponent<engine::AudioSource>();
            // Sounds must not start by themselves: played() is compared in full, so a clip started
            // on waking would add entries that no button caused.
            source.playOnAwake = false;
            // The clip carries the same name as its object, which is why the log entries read
            // "click: click" and "item-select: item-select".
            source.clip = makeClip(name);
        }
        engine::GameObject& canvas = object("Canvas");
        canvas.addComponent<engine::Canvas>();
        swatch(canvas, "Red", kRed);
        swatch(canvas, "Blue", kBlue);
        object("Label", {}, &canvas.transform());  // no image on it
        frame();
    }
    ~CarShowroomTest() override { resetServiceClassWideState(); }

    // A swatch is a child of the canvas, so the path given to changeColor, such as "Canvas/Blue",
    // leads to it, and the colour of its image is the paint that the car receives.
    void swatch(engine::GameObject& canvas, const std::string& name, engine::Color c) {
        object(name, {}, &canvas.transform()).addComponent<engine::Image>().color = c;
    }
    engine::Color paintOf(int car) {
        return showroom->car[car]->getComponent<engine::SpriteRenderer>()->color;
    }
    // Each entry is the car's own active flag, in list order, so comparing the whole vector also
    // proves that the other cars are hidden.
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (auto& c : showroom->car)
            out.push_back(c->activeSelf());
        return out;
    }

    carShowroom* showroom = nullptr;
};

TEST_F(CarShowroomTest, PaintStaysOnItsCarWhileTheChildLooksAtTheOthers) {
    showroom->changeColor("Canvas/Blue");  // before any choice: the first car
    showroom->changeCar(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // Red goes to car 1, the one now shown. Going to car 2 and back must neither reset it nor
    // carry it over, so the cars end up blue, red and white.
    showroom->changeColor("Canvas/Red");
    showroom->changeCar(2);
    showroom->changeCar(1);
    EXPECT_EQ(showroom->carTurnedOn, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(paintOf(0), kBlue);
    EXPECT_EQ(paintOf(1), kRed);
    EXPECT_EQ(paintOf(2), kWhite);
    // One entry for each of the five calls, in call order: a colour gives "click", a car gives
    // "item-select".
    EXPECT_THAT(played(), ElementsAre("click: click", "item-select: item-select", "click: click",
                                      "item-select: item-select", "item-select: item-select"));
}

TEST_F(CarShowroomTest, AButtonWithNoCarOrNoPaintBehindItChangesNothing) {
    showroom->changeCar(1);
    // With three cars the valid indices are 0 to 2, so -1 and 3 are the nearest values outside
    // either end.
    for (int wrong : {-1, 3})
        showroom->changeCar(wrong);
    // Two different misses: the label exists but has no Image to take a colour from, while the
    // second path names no object.
    showroom->changeColor("Canvas/Label");
    showroom->changeColor("Canvas/Nothing");
    EXPECT_EQ(showroom->carTurnedOn, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(paintOf(1), kWhite);
    // The one sound belongs to the valid changeCar(1); the four calls that found nothing must stay
    // silent as well.
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(CarShowroomTest, EnteringHidesTheBannerAndPlaysAVideo) {
    // The test triggers nothing itself: the ad events were recorded while the fixture was being
    // built. ElementsAre also fixes their order, the banner first and the video second.
    std::vector<std::string> ads;
    for (auto& e : world.events().ofKind("ad"))
        ads.push_back(e.text);
    EXPECT_THAT(ads, ElementsAre(HasSubstr("engine.bannerIsLoaded"), HasSubstr("video.playAd")));
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
}

TEST_F(CarShowroomTest, AShowroomWithoutCarsOrSoundsIsRefused) {
    // The fixture's world already holds objects named "item-select" and "click", yet both are
    // reported missing, so a scene has to bring its own. In the car list, "Bare" exists but has no
    // renderer, and null is an empty entry.
    const auto errors = engine::loadSceneText(world, R"({"objects": [
        {"name": "Bare"},
        {"name": "Show", "components": [{"type": "carShowroom", "fields": {"car": ["Bare", null]}}]}
    ]})",
                                              "scenes/CarShowroom.json", world.scenes().assets());
    EXPECT_THAT(errors, ElementsAre(HasSubstr("field \"car[0]\": has no SpriteRenderer to paint"),
                                    HasSubstr("field \"car[1]\": is empty"),
                                    HasSubstr("object named \"item-select\""),
                                    HasSubstr("object named \"click\"")));
}

}  // namespace
}  // namespace lantern::testing
