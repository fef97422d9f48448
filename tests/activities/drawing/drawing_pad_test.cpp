// The pad and the pen: a stroke starts where the pen tip enters the pad and
// follows the pen until the finger lifts, in the chosen paint, each one drawn
// over the last, carried along with its pad; the clear button wipes them.
#include <gmock/gmock.h>

#include <cmath>

#include "activities/drawing/color_drag.h"
#include "activities/drawing/dot_manager.h"
#include "activities/drawing/drawing_types.h"
#include "core/pan_lock.h"
#include "core/room_fixture.h"
#include "platform/io/scene_file.h"
#include "platform/io/scene_manager.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr engine::Color kChalk{0.3f, 0.3f, 0.3f, 1};
// The pen's tip sits below and left of where the finger holds it.
constexpr engine::Vec3 kTipOffset{-0.2f, -0.3f, 0};

void expectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

// A 3 × 2 pad whose box spans x 0.5..3.5 and y 0..2.
class DrawingPadTest : public RoomTest {
  protected:
    DrawingPadTest() {
        resetDrawingClassWideState();
        registerDrawingTypes(types);
        buildRoom();
        padObject = &object("Pad", {2, 1, 0});
        padBox = &box(*padObject, {3, 2});
        engine::GameObject& dot = object("Dot", {4, 4, 0});
        template_ = &dot.addComponent<engine::LineRenderer>();
        template_->setMaterialColor(kChalk);
        template_->useWorldSpace = false;
        template_->positions = {{0, 0, 0}, {0, 0, 1}};
        pen = &object("Pen", {-4, 0, 0});
        pen->addComponent<ColorDrag>();
        tip = &object("Tip", pen->transform().position() + kTipOffset, &pen->transform());
        engine::GameObject& drawing = object("Drawing");
        pad = &drawing.addComponent<DotManager>();
        pad->dot1 = dot;
        pad->stickypad = *padBox;
        pad->pointerToPoint = tip->transform();
        frame();
    }
    engine::Vec3 tipAt(engine::Vec3 finger) { return finger + kTipOffset; }
    // A stroke from `from` to `to` in a few moves; the finger stays down.
    void scribble(engine::Vec3 from, engine::Vec3 to, int moves = 3) {
        down(from);
        for (int i = 1; i <= moves; ++i)
            move(from + (to - from) * (static_cast<float>(i) / moves));
    }
    engine::LineRenderer& stroke(std::size_t i) {
        return *pad->createdPaints.at(i)->getComponent<engine::LineRenderer>();
    }

    engine::GameObject* padObject = nullptr;
    engine::BoxCollider2D* padBox = nullptr;
    engine::LineRenderer* template_ = nullptr;
    engine::GameObject* pen = nullptr;
    engine::GameObject* tip = nullptr;
    DotManager* pad = nullptr;
};

TEST_F(DrawingPadTest, AStrokeStartsWhereTheTipEntersAndGrowsOffThePadUntilTheFingerLifts) {
    EXPECT_EQ(DotManager::instance.get(), pad);
    down({-2, 1, 0});
    move({0, 1, 0});  // the tip is not on the pad yet
    EXPECT_TRUE(pad->createdPaints.empty());
    expectNear(pos(*pen), {0, 1, 0});

    move({1, 1, 0});  // now it is: the stroke starts right there
    ASSERT_EQ(pad->createdPaints.size(), 1u);
    engine::LineRenderer& line = stroke(0);
    EXPECT_EQ(line.transform().parent(), &padObject->transform());
    expectNear(line.transform().position(), tipAt({1, 1, 0}));
    ASSERT_EQ(line.positionCount(), 1);  // the template's own points are not kept
    move({2, 1.5f, 0});
    move({6, 1.5f, 0});  // off the pad, still drawing
    move({7, -3, 0});
    up();
    move({5, 1, 0});  // no finger: nothing more
    const std::vector<engine::Vec3> drawn = line.worldPositions();
    ASSERT_EQ(drawn.size(), 4u);
    expectNear(drawn[0], tipAt({1, 1, 0}));
    expectNear(drawn[1], tipAt({2, 1.5f, 0}));
    expectNear(drawn[2], tipAt({6, 1.5f, 0}));
    expectNear(drawn[3], tipAt({7, -3, 0}));
    EXPECT_THAT(logs(), Contains("Here"));
    EXPECT_FALSE(PanLock::stop);  // the pad never holds the camera
}

TEST_F(DrawingPadTest, StrokesTakeTheChosenPaintOrTheTemplatesColourAndStackUp) {
    struct Case {
        int paint;  // 0: nothing chosen
        engine::Color color;
    };
    const Case cases[] = {
        {0, kChalk}, {3, {0, 0, 1, 1}}, {9, kChalk}, {5, {1, 142 / 255.0f, 0, 1}}};
    for (const Case& c : cases) {
        if (c.paint)
            pad->changeColor(c.paint);
        scribble({1, 0.5f, 0}, {2, 1.5f, 0});
        up();
    }
    ASSERT_EQ(pad->createdPaints.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].paint);
        EXPECT_EQ(stroke(i).materialColor(), cases[i].color);
        EXPECT_EQ(stroke(i).sortingOrder, 10 + static_cast<int>(i));
    }
    EXPECT_EQ(template_->materialColor(), kChalk);
    EXPECT_EQ(pad->currentSelectedBottle, 5);
    EXPECT_THAT(logs(), Contains("Color: 9"));
    EXPECT_THAT(logs(), Contains("Color Changed: 3"));
    EXPECT_THAT(logs(), ::testing::Not(Contains("Color Changed: 9")));
}

TEST_F(DrawingPadTest, StrokesAreDrawnUnderThePenWhereverThePadSitsAndTravelWithIt) {
    for (bool worldSpace : {false, true}) {
        SCOPED_TRACE(worldSpace ? "world-space template" : "local template");
        template_->useWorldSpace = worldSpace;
        padObject->transform().setPosition({2, 1, 0});
        padObject->transform().setEulerAngles({0, 0, 30});
        padObject->transform().setLocalScale({1.5f, 1.5f, 1});
        const std::size_t first = pad->createdPaints.size();
        scribble({1.5f, 1.2f, 0}, {2.5f, 2, 0});
        up();
        const std::vector<engine::Vec3> drawn = stroke(first).worldPositions();
        ASSERT_EQ(drawn.size(), 3u);
        expectNear(drawn.front(), tipAt({1.5f + 1 / 3.0f, 1.2f + 0.8f / 3, 0}));
        expectNear(drawn.back(), tipAt({2.5f, 2, 0}));

        if (worldSpace)
            continue;  // world points stay put by design
        padObject->transform().setPosition({3, 0, 0});
        expectNear(stroke(first).worldPositions().back(), tipAt({3.5f, 1, 0}));
    }
}

TEST_F(DrawingPadTest, ClearingWipesThePadAndTheNextStrokeWaitsForTheNextPress) {
    scribble({1, 0.5f, 0}, {2, 1, 0});
    up();
    scribble({1, 1.5f, 0}, {2, 1.5f, 0});  // the finger stays down
    const engine::Ref<engine::LineRenderer> drawing(&stroke(1));
    pad->clearButton();
    EXPECT_TRUE(pad->createdPaints.empty());
    EXPECT_EQ(pad->line(), nullptr);
    EXPECT_EQ(drawing.get(), nullptr);
    move({3, 1.8f, 0});  // still down, still on the pad: nothing new
    move({3.2f, 1.8f, 0});
    EXPECT_TRUE(pad->createdPaints.empty());
    EXPECT_THAT(world.findObjectsOfType<engine::LineRenderer>(), ElementsAre(template_));
    up();

    scribble({1, 0.5f, 0}, {2, 1, 0});
    ASSERT_EQ(pad->createdPaints.size(), 1u);
    EXPECT_EQ(stroke(0).sortingOrder, 12);  // still drawn over whatever was before
    EXPECT_THAT(logs(), Contains("Clear"));
}

TEST_F(DrawingPadTest, AHiddenTemplateStillGivesStrokesThatShow) {
    world.find("Dot")->setActive(false);
    scribble({1, 0.5f, 0}, {2, 1, 0});
    ASSERT_EQ(pad->createdPaints.size(), 1u);
    EXPECT_TRUE(pad->createdPaints[0]->activeInHierarchy());
    EXPECT_EQ(stroke(0).positionCount(), 3);
}

TEST_F(DrawingPadTest, APadMissingItsTemplatePadOrPenIsRefused) {
    const auto errors = engine::loadSceneText(world, R"({"objects": [
        {"name": "Dot"},
        {"name": "Drawing", "components": [{"type": "DotManager", "fields": {"dot1": "Dot"}}]}
    ]})",
                                              "scenes/Bedroom.json", world.scenes().assets());
    EXPECT_THAT(errors, ElementsAre(HasSubstr("object \"Drawing\": component \"DotManager\": "
                                              "field \"dot1\": has no LineRenderer"),
                                    HasSubstr("field \"stickypad\": is empty"),
                                    HasSubstr("field \"pointerToPoint\": is empty")));
}

}  // namespace
}  // namespace lantern::testing
