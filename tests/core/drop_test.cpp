// Drop resolution of plain props: the outcomes and the edge cases that
// decide between them. Props are put where the finger let go and
// InteractedWith is called as the drag controller's release does.
#include <gmock/gmock.h>

#include "core/room_fixture.h"
#include "platform/anim/tween_manager.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class DropTest : public RoomTest {
  protected:
    DropTest() {
        buildRoom();
        counter = &ground("Counter", {-4, 0.5f, 0}, {3, 0.5f});
        floor = &ground("Floor", {0, -3, 0}, {24, 1});
        shelf = &area("Shelf", {-4, 1, 0}, {3, 0.5f}, 3);
        table = &area("Table", {3, -1, 0}, {3, 1}, 2);
        rug = &area("Rug", {6, -5, 0}, {2, 0.5f});
        cup = &prop("Cup", {-8, -3, 0}, {1, 1}, 2);
        for (auto* a : {shelf, table, rug})
            allow(*cup, *a);
        frame();
        world.events().clear();
    }
    // Puts the prop where the finger let go and resolves the drop.
    void dropAt(Interactable& p, engine::Vec3 at) {
        p.gameObject().transform().setPosition(at);
        p.InteractedWith();
        settle();
    }
    engine::Transform* point(PlacingObjectData& a, int i) { return a.arrayOfPoints[i].get(); }
    // Fills a point with a stand-in prop.
    void occupy(PlacingObjectData& a, int i) {
        auto& filler = object("Filler", {}, point(a, i));
        sprite(filler, {0.5f, 0.5f});
    }
    static std::string parentName(const Interactable& p) {
        const engine::Transform* t = p.gameObject().transform().parent();
        return t ? t->gameObject().name() : "none";
    }

    engine::GameObject* counter = nullptr;
    engine::GameObject* floor = nullptr;
    PlacingObjectData* shelf = nullptr;
    PlacingObjectData* table = nullptr;
    PlacingObjectData* rug = nullptr;
    Interactable* cup = nullptr;
};

void expectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct Outcome {
    const char* what;
    engine::Vec3 releasedAt;
    bool checkDownwards;
    const char* parent;
    engine::Vec3 restsAt;
};

class DropOutcomeTest : public DropTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(DropOutcomeTest, PropComesToRestWhereTheRulesSay) {
    const Outcome& o = GetParam();
    cup->isCheckDownwards = o.checkDownwards;
    dropAt(*cup, o.releasedAt);
    EXPECT_EQ(parentName(*cup), o.parent);
    expectNear(pos(cup->gameObject()), o.restsAt);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropOutcomeTest,
    ::testing::Values(
        // Areas are tried before the ground flag is looked at.
        Outcome{"half over the shelf, half over the counter",
                {-4.2f, 0.75f, 0},
                true,
                "Shelf point 1",
                {-4, 1, 0}},
        // Ground under the finger: the ray phase never runs.
        Outcome{"on the floor above the rug", {6, -3, 0}, true, "none", {6, -3, 0}},
        Outcome{"mid-air above the table", {2.4f, 2, 0}, true, "Table point 0", {2.5f, -1, 0}},
        Outcome{"mid-air above the table, not looking down",
                {2.4f, 2, 0},
                false,
                "none",
                {2.4f, -3, 0}},
        Outcome{"mid-air above nothing", {20, 2, 0}, true, "none", {-8, -3, 0}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(DropTest, LandingOnAPointTakesItsPlaceSortingAndSound) {
    table->arrayOfObjectPlacedSounds = {makeClip("table knock")};
    table->sortingOrderOfPlacingObject = 30;
    cup->gameObject().transform().setLocalScale({0.4f, 0.4f, 0.4f});  // as the drag left it
    cup->gameObject().transform().setPosition({3.4f, -0.9f, 0});
    cup->InteractedWith();
    // Parented at once; the glide is still to come.
    EXPECT_EQ(parentName(*cup), "Table point 1");
    EXPECT_EQ(cup->gameObject().transform().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(cup->GetLowesetSortingOrder(), 30);
    EXPECT_EQ(cup->gameObject().getComponent<engine::SpriteRenderer>()->sortingLayerName,
              "Default");
    EXPECT_THAT(played(), ElementsAre("Sounds: table knock"));
    EXPECT_EQ(cup->lastInteractedWithObject.get(), &table->gameObject());
    settle();
    expectNear(pos(cup->gameObject()), {3.5f, -1, 0});
}

TEST_F(DropTest, AboveAFullAreaWithGroundBelowItFallsToTheGround) {
    occupy(*table, 0);
    occupy(*table, 1);
    cup->gameObject().transform().setPosition({3, 2, 0});
    cup->InteractedWith();
    settle(0.25f);
    EXPECT_GT(pos(cup->gameObject()).y, -3);  // still falling: the fall takes 0.5 s
    settle(0.5f);
    EXPECT_EQ(parentName(*cup), "none");
    expectNear(pos(cup->gameObject()), {3, -3, 0});
    // Sorted by height when the fall ends: |400 - (-300)|, at full scale.
    EXPECT_EQ(cup->GetLowesetSortingOrder(), 700);
    EXPECT_EQ(cup->gameObject().transform().localScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(DropTest, EqualDistancesGoToTheLowerIndex) {
    dropAt(*cup, {3, -0.9f, 0});
    EXPECT_EQ(parentName(*cup), "Table point 0");
}

TEST_F(DropTest, ARedropOfAPropOnAPointKeepsItsPoint) {
    dropAt(*cup, {-3, 1, 0});
    ASSERT_EQ(parentName(*cup), "Shelf point 2");
    // Scene restore re-drops it from a little off the point; point 1 is
    // nearer now, but the prop keeps its own.
    cup->gameObject().transform().setPosition({-3.4f, 1, 0});
    cup->InteractedWith();
    settle();
    EXPECT_EQ(parentName(*cup), "Shelf point 2");
    expectNear(pos(cup->gameObject()), {-3, 1, 0});
}

TEST_F(DropTest, AFullAreaIsPassedOverForTheNextEntryOfTheSameCollider) {
    // The same collider listed twice: the second entry is tried as well, and
    // a full area never hands out a taken point.
    cup->arrayOfAreasToCollideWith = {shelf->myCollider2D, shelf->myCollider2D};
    for (int i = 0; i < 3; ++i)
        occupy(*shelf, i);
    dropAt(*cup, {-4, 1.1f, 0});
    EXPECT_EQ(parentName(*cup), "none");
    // Down onto the counter, the nearest ground below.
    expectNear(pos(cup->gameObject()), {-4, 0.5f, 0});
    EXPECT_THAT(logs(),
                ElementsAre("Object is dragged inside an area", "Object is dragged inside an area",
                            "We raycasted and get an area with points or nor..",
                            "We raycasted and get an area with points or nor.."));
}

TEST_F(DropTest, AnUnlistedOrSwitchedOffAreaIsNotALandingPlace) {
    auto& stove = area("Stove", {-8, 2, 0}, {2, 1}, 1);
    dropAt(*cup, {-8, 2, 0});
    EXPECT_EQ(parentName(*cup), "none");
    expectNear(pos(cup->gameObject()), {-8, -3, 0});

    // A switched-off area tagged as ground is ground.
    allow(*cup, stove);
    stove.setEnabled(false);
    stove.gameObject().setTag("Ground");
    dropAt(*cup, {-8, 2, 0});
    expectNear(pos(cup->gameObject()), {-8, 2, 0});
}

TEST_F(DropTest, AnAreaWithoutPointsTakesThePropWhereItIs) {
    auto& tray = area("Tray", {0, 2, 0}, {2, 1});
    allow(*cup, tray);
    std::vector<engine::Transform*> placed;
    tray.OnObjectPlaced.subscribe([&](engine::Transform* p) { placed.push_back(p); });
    tray.arrayOfObjectPlacedSounds = {makeClip("tray clank")};

    dropAt(*cup, {0.3f, 2.25f, 0});
    EXPECT_EQ(parentName(*cup), "Tray");
    expectNear(pos(cup->gameObject()), {0.3f, 2.25f, 0});
    EXPECT_EQ(cup->GetLowesetSortingOrder(), 400 - 225);
    EXPECT_THAT(played(), IsEmpty());
    EXPECT_THAT(placed, IsEmpty());
}

TEST_F(DropTest, AnAreaWithoutPointsFoundBelowLetsThePropSlideDownToIt) {
    auto& hook = area("Hook", {0, -2, 0}, {2, 0.5f});
    allow(*cup, hook);
    dropAt(*cup, {0.3f, 2, 0});
    EXPECT_EQ(parentName(*cup), "Hook");
    expectNear(pos(cup->gameObject()), {0.3f, -2, 0});
    EXPECT_EQ(cup->GetLowesetSortingOrder(), 600);
}

TEST_F(DropTest, AConsumingAreaRaisesItsEventOnceAndSendsThePropHome) {
    auto& bin = area("Bin", {-8, 2, 0}, {2, 1}, 1);
    bin.isTouchedObjectReset = true;
    allow(*cup, bin);
    int placed = 0;
    bin.OnObjectPlaced.subscribe([&](engine::Transform*) { ++placed; });
    cup->gameObject().transform().setLocalScale({0.7f, 0.7f, 0.7f});
    cup->ChangeMySortingOrderAccordingToPlace(50, "Drag_Layer");

    cup->gameObject().transform().setPosition({-8.2f, 2, 0});
    cup->InteractedWith();
    settle(0.1f);
    EXPECT_LT(cup->gameObject().transform().localScale().x, 1);  // shrinking
    settle();
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(parentName(*cup), "none");
    EXPECT_EQ(pos(cup->gameObject()), (engine::Vec3{-8, -3, 0}));
    EXPECT_EQ(cup->gameObject().transform().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(cup->GetLowesetSortingOrder(), 2);
    EXPECT_EQ(cup->gameObject().getComponent<engine::SpriteRenderer>()->sortingLayerName,
              "Default");
    EXPECT_EQ(cup->lastInteractedWithObject.get(), nullptr);
}

TEST_F(DropTest, APropThatStartsTheAreasAnimationSnapsAndRaisesNoEvent) {
    auto pour = std::make_shared<engine::AnimationClip>();
    pour->name = "Pour";
    cup->animationToTrigger = pour;
    auto& kettle = area("Kettle", {-8, 2, 0}, {2, 1}, 1);
    auto& kettleProp = kettle.gameObject().addComponent<Interactable>();
    sprite(kettle.gameObject(), {2, 1});
    allow(*cup, kettle);
    int placed = 0;
    kettle.OnObjectPlaced.subscribe([&](engine::Transform*) { ++placed; });
    frame();

    cup->gameObject().transform().setPosition({-8.3f, 2.1f, 0});
    cup->InteractedWith();
    EXPECT_EQ(pos(cup->gameObject()), point(kettle, 0)->position());  // at once
    settle();
    EXPECT_EQ(pos(cup->gameObject()), point(kettle, 0)->position());
    EXPECT_EQ(placed, 0);
    EXPECT_FALSE(kettleProp.isAllowToChangeAnimation);
    EXPECT_EQ(cup->lastInteractedWithObject.get(), &kettle.gameObject());
}

// A tub plays "sit" on what lands in it; a prop with no animator of its own
// rests there without a word (the log is for what went wrong).
TEST_F(DropTest, AnAreasClipSkipsAPropWithoutAnAnimatorQuietly) {
    auto sit = std::make_shared<engine::AnimationClip>();
    sit->name = "Sit";
    table->clipToPlay = sit;
    dropAt(*cup, {3.4f, -0.9f, 0});
    EXPECT_EQ(parentName(*cup), "Table point 1");
    EXPECT_THAT(logs(), ElementsAre("Object is dragged inside an area"));
}

TEST_F(DropTest, HeightSortingFollowsTheTruncatedHeights) {
    MainScript::maxHeightFromCenter = 5.0f;
    for (auto [y, order] : {std::pair{-1.234f, 623}, {5.0f, 0}, {0.019f, 499}, {-0.019f, 501}}) {
        cup->gameObject().transform().setPosition({0, y, 0});
        cup->ChangeMySortingOrderAccordingToWorld();
        EXPECT_EQ(cup->GetLowesetSortingOrder(), order) << "y = " << y;
    }
}

TEST_F(DropTest, WithoutGroundInReachBelowThePropGoesHome) {
    // The only ground is more than 100 units down.
    floor->transform().setPosition({0, -150, 0});
    cup->isCheckDownwards = false;
    dropAt(*cup, {0, 2, 0});
    EXPECT_EQ(pos(cup->gameObject()), (engine::Vec3{-8, -3, 0}));
    EXPECT_THAT(logs(), ElementsAre(HasSubstr("Cup: no ground within 100 units below")));
}

class Prober : public Interactable {
  public:
    int nearest(int index) { return FindNearestAvailableChildPointInArea(index); }
};

TEST_F(DropTest, PointChoiceNeverHandsOutATakenPoint) {
    auto& o = object("Probe", {0, 0, 0});
    sprite(o, {1, 1});
    auto& probe = o.addComponent<Prober>();
    // Points at x = 150 (0) and 1 (1) and 2 (2), all at y = 0.
    auto& wide = area("Wide", {0, 0, 0}, {1, 1});
    for (float x : {150.0f, 1.0f, 2.0f})
        object("p", {x, 0, 0}, &wide.transform());
    wide.onEnable();
    allow(probe, wide);
    frame();

    struct Case {
        const char* what;
        std::vector<int> taken;
        int expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"nearest free wins", {}, 1},
             {"a far free point 0 beats a taken near one", {1, 2}, 0},
             {"a taken point 0 shuts out free points 100 or more away", {0, 1, 2}, -1},
             {"a taken point 0 lets a near free one through", {0, 1}, 2},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<engine::GameObject*> fillers;
        for (int i : c.taken)
            fillers.push_back(&object("Filler", {}, wide.arrayOfPoints[i].get()));
        EXPECT_EQ(probe.nearest(0), c.expected);
        for (auto* f : fillers)
            world.destroy(*f);
    }

    // Hanging under some other parent (a restored prop on a tray) changes
    // nothing: taken points stay out of reach.
    auto& tray = object("Tray");
    o.transform().setParent(&tray.transform(), true);
    object("Filler", {}, wide.arrayOfPoints[1].get());
    EXPECT_EQ(probe.nearest(0), 2);
    EXPECT_EQ(probe.nearest(1), -1);  // no such area index
    EXPECT_EQ(probe.nearest(-1), -1);
}

}  // namespace
}  // namespace lantern::testing
