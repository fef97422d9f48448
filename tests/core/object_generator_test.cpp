// A fruit box that hands out three prepared apples, onto a table or straight
// into the finger.
#include <gmock/gmock.h>

#include <functional>

#include "core/object_generator.h"
#include "core/pan_lock.h"
#include "core/room_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;

class GeneratorTest : public RoomTest {
  protected:
    static constexpr engine::Vec3 kBox{-4, 0, 0};

    GeneratorTest() {
        buildRoom();
        ground("Floor", {0, -3, 0}, {24, 1});
        table = &area("Table", {3, 0, 0}, {6, 0.6f}, 6, 1);
        spot = &object("Spot", {3, 0.2f, 0});
    }

    // The box (child 0 its lid picture, then `extraChildren` props) and
    // three apples lying in it.
    ObjectGenerator& build(const std::function<void(ObjectGenerator&)>& configure = {},
                           int extraChildren = 0) {
        auto& box = object("Fruit Box", kBox);
        sprite(box, {1.5f, 1}, 10);
        RoomTest::box(box, {1.5f, 1});
        auto& lid = object("Lid", kBox, &box.transform());
        sprite(lid, {1.5f, 0.2f}, 11);
        for (int i = 0; i < extraChildren; ++i) {
            // Behind the box, which takes the presses.
            Interactable& spare = prop("Spare " + std::to_string(i), {kBox.x, kBox.y, 0.1f},
                                       {0.4f, 0.4f}, 12, &box.transform());
            spare.isAllowToDrag = false;  // they wait in the box
            allow(spare, *table);
        }
        for (int i = 0; i < 3; ++i) {
            apples.push_back(
                &prop("Apple " + std::to_string(i), {kBox.x, kBox.y + 3, 0}, {0.4f, 0.4f}, 12));
            allow(*apples.back(), *table);
        }
        return addConfigured<ObjectGenerator>(box, [&](ObjectGenerator& g) {
            for (Interactable* a : apples)
                g.arrayOfObjectsHolding.emplace_back(a->gameObject());
            g.instantiationPoint = spot->transform();
            g.tappingSound = makeClip("rustle");
            if (configure)
                configure(g);
        });
    }
    void press() {
        down(kBox);
        up();
        settle(0.5f);
    }
    std::string pointOf(const Interactable& p) const {
        const engine::Transform* parent = p.transform().parent();
        return parent ? parent->gameObject().name() : "none";
    }

    PlacingObjectData* table = nullptr;
    engine::GameObject* spot = nullptr;
    std::vector<Interactable*> apples;
};

TEST_F(GeneratorTest, CopiesComeOutInOrderAndTheFourthPressTakesTheFirstAgain) {
    build();
    frame();
    for (Interactable* a : apples)
        EXPECT_FALSE(a->isAllowToDrag);

    press();
    press();
    press();
    for (Interactable* a : apples) {
        EXPECT_TRUE(a->isAllowToDrag);
        EXPECT_NE(pointOf(*a), "none");  // landed on the table from the spot
    }
    // The child moves the first apple off the table; the fourth press takes
    // it from there.
    drag(pos(apples[0]->gameObject()), {8, -3, 0});
    EXPECT_EQ(pointOf(*apples[0]), "none");
    press();
    EXPECT_THAT(pointOf(*apples[0]), ::testing::StartsWith("Table point"));
    EXPECT_NEAR(pos(apples[0]->gameObject()).x, 3, 0.6f);
    int rustles = 0;
    for (const std::string& p : played())
        rustles += p == "Sounds: rustle";
    EXPECT_EQ(rustles, 4);
}

TEST_F(GeneratorTest, WithoutRepetitionTheBoxHandsOutItsOwnChildrenFromIndexOne) {
    ObjectGenerator& g = build([](ObjectGenerator& g) { g.isGenerateInfinite = false; }, 2);
    frame();
    for (int i = 0; i < 3; ++i)
        press();
    EXPECT_EQ(g.currentIndexToActive, 3);
    press();
    EXPECT_NE(world.find("Spare 0")->transform().parent(), &g.transform());
    press();
    EXPECT_NE(world.find("Spare 1")->transform().parent(), &g.transform());
    press();  // only the lid is left: nothing
    EXPECT_EQ(g.transform().childCount(), 1);
    EXPECT_EQ(g.transform().child(0)->gameObject().name(), "Lid");
}

TEST_F(GeneratorTest, AnEmptyListMeansNoRepetitionAndChildrenInstead) {
    ObjectGenerator& g = build([](ObjectGenerator& g) { g.arrayOfObjectsHolding.clear(); }, 1);
    frame();
    EXPECT_FALSE(g.isGenerateInfinite);
    press();
    EXPECT_NE(world.find("Spare 0")->transform().parent(), &g.transform());
    EXPECT_EQ(g.currentIndexToActive, 0);
}

TEST_F(GeneratorTest, APickedCopyFollowsTheFingerAndIsDroppedByTheRelease) {
    build([](ObjectGenerator& g) {
        g.isObjectPickWhenClick = true;
        g.isObjectToHideAutoAtStart = true;
    });
    frame();
    EXPECT_FALSE(apples[0]->gameObject().activeSelf());
    down(kBox);
    EXPECT_EQ(ItemMover::selectedItem.get(), &apples[0]->gameObject());
    move({1.9f, 0.2f, 0});
    EXPECT_NEAR(pos(apples[0]->gameObject()).x, 1.9f, 1e-4);
    up();
    settle();
    EXPECT_EQ(pointOf(*apples[0]), "Table point 1");
    EXPECT_FALSE(PanLock::stop);
}

TEST_F(GeneratorTest, NothingComesOutWhileTheFingerIsBusy) {
    ObjectGenerator& g = build([](ObjectGenerator& g) { g.isObjectPickWhenClick = true; });
    Interactable& plum = prop("Plum", {0, -3, 0}, {0.4f, 0.4f}, 12);
    frame();

    // The plum is held (its touch was taken away), then the box is pressed.
    down({0, -3, 0});
    frame({{0, engine::TouchPhase::Cancelled, finger}});
    down(kBox);
    up();
    settle();
    EXPECT_EQ(g.currentIndexToActive, 0);
    EXPECT_EQ(plum.transform().parent(), nullptr);

    // A second tap while the first one's release is still being handed over.
    down(kBox);
    up();
    down(kBox);
    up();
    settle();
    EXPECT_EQ(g.currentIndexToActive, 1);
    EXPECT_FALSE(apples[1]->isAllowToDrag);
    EXPECT_EQ(pointOf(*apples[0]), "none");  // copy 0 fell to the floor
}

TEST_F(GeneratorTest, ACopyDestroyedByOthersIsSkipped) {
    ObjectGenerator& g = build();
    frame();
    world.destroy(apples[1]->gameObject());
    frame();
    press();
    press();
    EXPECT_EQ(g.currentIndexToActive, 3);
    EXPECT_TRUE(apples[2]->isAllowToDrag);
    g.currentIndexToActive = -3;  // only a damaged save says so
    press();
    EXPECT_EQ(g.currentIndexToActive, 1);
}

}  // namespace
}  // namespace lantern::testing
