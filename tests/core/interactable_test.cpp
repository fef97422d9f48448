/*
 * Checks single props: how they report and change their drawing order, what they remember of their
 * starting state, which sound they make on landing and how they cope with a faulty scene. Each
 * test builds its objects through the room fixture, and most run a frame so that start-up work is
 * done before the checks. Drawing state is read back through one helper that lists a prop's
 * renderers, sounds and errors through the fixture's records.
 */
#include <gmock/gmock.h>

#include "core/room_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class InteractableTest : public RoomTest {
  protected:
    InteractableTest() { buildRoom(); }

    // A body at order 5 with a shadow at 3, and an inactive sleeve at 7.
    Interactable& cup() {
        auto& o = object("Cup", {1, 1, 0});
        sprite(o, {1, 1}, 5);
        box(o, {1, 1});
        auto& shadow = object("Shadow", {1, 0.6f, 0}, &o.transform());
        sprite(shadow, {1, 0.2f}, 3);
        auto& sleeve = object("Sleeve", {1, 1, 0}, &o.transform());
        auto& mesh = sleeve.addComponent<engine::SkinnedSpriteMesh>();
        mesh.sortingOrder = 7;
        mesh.sortingLayerName = "Character_Layer";
        sleeve.setActive(false);
        // Added last, because a new Interactable records its position and scale at once; body,
        // shadow and sleeve are all in place by then.
        return o.addComponent<Interactable>();
    }
    static std::vector<std::string> layersAndOrders(const Interactable& p) {
        std::vector<std::string> out;
        // Passing true includes inactive objects, so the switched-off sleeve is listed too. The
        // parent comes before its children, which the ordered matchers rely on.
        for (auto* r : p.gameObject().getComponentsInChildren<engine::Renderer>(true))
            out.push_back(r->gameObject().name() + " " + r->sortingLayerName + " " +
                          std::to_string(r->sortingOrder));
        return out;
    }
};

// Opens the landing sound to the tests, which pass an area's clips, loop flag and source by hand
// instead of dropping the prop.
class TestProp : public Interactable {
  public:
    void playLanding(const std::vector<std::shared_ptr<const engine::AudioClip>>& pod, bool loop,
                     engine::AudioSource* source) {
        PlayARandomPlaceOrItemSound(pod, loop, source);
    }
};

TEST_F(InteractableTest, SortingShiftsEveryRendererSoTheLowestTakesTheOrder) {
    Interactable& p = cup();
    EXPECT_EQ(p.GetLowesetSortingOrder(), 3);
    EXPECT_EQ(p.GetHighestSortingOrder(), 7);  // the inactive sleeve counts
    // The lowest order, 3, moves to 20, so each renderer shifts by 17: 5 becomes 22, 3 becomes 20
    // and 7 becomes 24. The layer name is overwritten too, even on the sleeve, which began on
    // another layer.
    p.ChangeMySortingOrderAccordingToPlace(20, "Default");
    EXPECT_THAT(layersAndOrders(p),
                ElementsAre("Cup Default 22", "Shadow Default 20", "Sleeve Default 24"));
}

TEST_F(InteractableTest, CreationAndStartRecordWhereThePropBegan) {
    auto& shelf = object("Shelf", {-2, 1, 0});
    Interactable& p = prop("Jar", {-2, 1.5f, 0}, {0.8f, 1.2f}, 4, &shelf.transform());
    p.gameObject().transform().setLocalScale({1.5f, 1.5f, 1});
    EXPECT_EQ(p.gameObject().layer(), kInteractableLayer);
    // The position is local to the shelf: (-2, 1.5) minus the shelf's (-2, 1) gives (0, 0.5).
    EXPECT_EQ(p.originalPosition, (engine::Vec3{0, 0.5f, 0}));
    EXPECT_EQ(p.originalScale, (engine::Vec3{1, 1, 1}));  // recorded before the change
    frame();
    // Measured after the scale was changed, unlike the two values above: 0.8 wide times 1.5 gives
    // 1.2.
    EXPECT_FLOAT_EQ(p.getBoundsArea(), 1.2f);  // the scaled sprite's width
    EXPECT_THAT(logs(), IsEmpty());
}

TEST_F(InteractableTest, ResetBringsThePropBackFromAPointToTheSceneRoot) {
    auto& tray = area("Tray", {3, -1, 0}, {2, 1}, 1);
    Interactable& p = prop("Apple", {-3, -2, 0}, {1, 1}, 8);
    // Set before the first frame so that false counts as the starting value, which the reset has
    // to bring back after dragging is turned on.
    p.isAllowToDrag = false;
    frame();
    auto& point = *tray.arrayOfPoints[0].get();
    p.gameObject().transform().setParent(&point, true);
    p.gameObject().transform().setLocalPosition({});
    p.gameObject().transform().setLocalScale({0.4f, 0.4f, 0.4f});
    p.gameObject().transform().setEulerAngles({0, 0, 30});
    p.isAllowToDrag = true;
    p.ChangeMySortingOrderAccordingToPlace(40, "Drag_Layer");

    // Parent, position, scale, rotation, drag flag and drawing order have all changed by now, so a
    // reset that forgets one of them fails a check below.
    p.ResetMe();
    const engine::Transform& t = p.gameObject().transform();
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_EQ(point.childCount(), 0);
    EXPECT_EQ(t.position(), (engine::Vec3{-3, -2, 0}));
    EXPECT_EQ(t.localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_NEAR(t.eulerAngles().z, 0, 1e-3);
    EXPECT_FALSE(p.isAllowToDrag);
    EXPECT_THAT(layersAndOrders(p), ElementsAre("Apple Default 8"));
}

TEST_F(InteractableTest, StartAndEndRaiseTheirEventsOnlyForSubscribers) {
    Interactable& p = cup();
    // Nobody is subscribed yet, so this first pair must pass without effect.
    p.StartAction();
    p.EndAction();
    std::vector<std::string> calls;
    p.OnTouchDown.subscribe([&] { calls.push_back("down"); });
    p.OnTouchEnded.subscribe([&] { calls.push_back("ended"); });
    p.StartAction();
    p.EndAction();
    EXPECT_THAT(calls, ElementsAre("down", "ended"));
}

TEST_F(InteractableTest, LandingSoundPrefersTheAreaThenTheProp) {
    auto& o = object("Spoon", {0, 0, 0});
    sprite(o, {1, 1});
    auto& p = o.addComponent<TestProp>();
    frame();
    p.playLanding({}, false, nullptr);
    EXPECT_THAT(played(), IsEmpty());

    // Each list holds a single clip, which makes the random choice predictable. The first call has
    // clips from both sides and plays the area's; the second has none from the area and falls back
    // on the prop's.
    p.arrayOfObjectPlacedSounds = {makeClip("spoon clink")};
    p.playLanding({makeClip("shelf knock")}, false, nullptr);
    p.playLanding({}, false, nullptr);
    EXPECT_THAT(played(), ElementsAre("Sounds: shelf knock", "Sounds: spoon clink"));

    // A looping area plays on its own source.
    auto& areaSource = object("Sink").addComponent<engine::AudioSource>();
    areaSource.loop = true;
    p.playLanding({makeClip("water", 5)}, true, &areaSource);
    EXPECT_EQ(areaSource.clip->name, "water");
    EXPECT_TRUE(areaSource.isPlaying());
    // One whose source is not made yet still sounds, once.
    p.playLanding({makeClip("drip")}, true, nullptr);
    EXPECT_EQ(played().back(), "Sounds: drip");
}

TEST_F(InteractableTest, LoopingPropPlaysItsOwnSourceUntilStopped) {
    auto& o = object("Radio", {0, 0, 0});
    sprite(o, {1, 1});
    auto& p = o.addComponent<TestProp>();
    // The loop settings go in before the first frame, after which the prop must have its own
    // source with the loop flag and volume already applied.
    p.isLoopType = true;
    p.ClipVolume = 0.3f;
    p.arrayOfObjectPlacedSounds = {makeClip("tune", 4)};
    frame();
    ASSERT_NE(p.myAudioSource.get(), nullptr);
    EXPECT_TRUE(p.myAudioSource->loop);
    EXPECT_FLOAT_EQ(p.myAudioSource->volume, 0.3f);
    p.playLanding({}, false, nullptr);
    EXPECT_TRUE(p.myAudioSource->isPlaying());
    p.StopLoopSound();
    EXPECT_FALSE(p.myAudioSource->isPlaying());
    // Stopping also drops the clip, not just the playback.
    EXPECT_EQ(p.myAudioSource->clip, nullptr);
}

TEST_F(InteractableTest, SceneErrorsAreReportedByNameAndAPropWithoutArtStaysInert) {
    auto& ghost = object("Ghost", {0, 0, 0});
    box(ghost, {1, 1});
    auto& g = ghost.addComponent<Interactable>();
    auto& plain = object("Plain Box");
    // One collider without a placement area and one empty entry: each gets its own message with
    // its index, so the first bad item doesn't end the check.
    g.arrayOfAreasToCollideWith = {box(plain, {1, 1}), {}};
    frame();
    EXPECT_TRUE(g.isInert());
    EXPECT_THAT(logs(),
                ElementsAre(HasSubstr("Ghost: Interactable has no SpriteRenderer or "
                                      "SkinnedSpriteMesh"),
                            HasSubstr("Ghost: arrayOfAreasToCollideWith item 0 (Plain Box) is "
                                      "not a placement area"),
                            HasSubstr("Ghost: arrayOfAreasToCollideWith item 1 names no "
                                      "collider")));
    // Neither picked up nor moved by a drop.
    down({0, 0, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    g.InteractedWith();
    EXPECT_EQ(pos(ghost), (engine::Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace lantern::testing
