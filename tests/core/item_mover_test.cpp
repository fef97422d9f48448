/*
 * Drives the drag controller with scripted touches and follows a prop from pickup through dragging
 * to the handover after release. The held object and the pan lock are static, so the tests read
 * them directly, and a pickup needs a release and a short wait before another prop can be taken.
 * Time advances in frames the tests ask for, which makes the length of that wait countable. Some
 * tests skip the finger and call the prop or the scaling method directly.
 */
#include <gmock/gmock.h>

#include "core/pan_lock.h"
#include "core/room_fixture.h"
#include "platform/anim/animator.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ItemMoverTest : public RoomTest {
  protected:
    // The floor gives dropped props something to rest on. Several tests put their props at its
    // height, y = -3, so that a release leaves them there.
    ItemMoverTest() {
        buildRoom();
        ground("Floor", {0, -3, 0}, {24, 1});
    }
    static std::string held() {
        engine::GameObject* o = ItemMover::selectedItem.get();
        return o ? o->name() : "none";
    }
    std::shared_ptr<engine::AnimationClip> clip(const std::string& name) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = name;
        return c;
    }
};

TEST_F(ItemMoverTest, TheTopmostDraggablePropUnderTheFingerIsPicked) {
    prop("Plate", {0, 0, 0}, {2, 2}, 5);
    Interactable& lid = prop("Lid", {0, 0, 0}, {1, 1}, 9);
    prop("Spoon", {0, 0, 0}, {1, 1}, 5);
    frame();
    down({0, 0, 0});
    EXPECT_EQ(held(), "Lid");
    up();
    // The prop stays held for a moment after the finger lifts, so this wait has to pass before the
    // next touch can pick anything.
    settle();

    // Not draggable: never picked, even on top; the next one down is.
    lid.isAllowToDrag = false;
    down({0, 0, 0});
    EXPECT_EQ(held(), "Plate");  // ties keep the one the query reports first
}

TEST_F(ItemMoverTest, AControllerWithoutLayersSaysSoOnceAndPicksNothing) {
    frame();
    EXPECT_THAT(logs(), IsEmpty());  // the fixture's controller searches the prop layer
    prop("Plate", {0, 0, 0}, {2, 2}, 5);
    // The fixture's own controller is switched off, or it would pick the plate and hide what the
    // bare one does.
    mover->setEnabled(false);
    auto& bare = addConfigured<ItemMover>(object("Bare Controller"), [](ItemMover&) {});
    frame();
    down({0, 0, 0});
    up();
    settle();
    // A second touch with the layers still unset: the log below must hold one entry, not two.
    down({0, 0, 0});
    EXPECT_EQ(held(), "none");
    EXPECT_THAT(logs(), ElementsAre(::testing::HasSubstr(
                            "ItemMover on \"Bare Controller\": interactableLayer names no layer")));
    bare.interactableLayer = engine::LayerMask{1} << kInteractableLayer;
    up();
    settle();
    down({0, 0, 0});
    EXPECT_EQ(held(), "Plate");
}

TEST_F(ItemMoverTest, PickingUpLiftsThePropOutOfItsPlace) {
    auto& shelf = area("Shelf", {0, 1, 0}, {3, 0.5f}, 1);
    Interactable& cup = prop("Cup", {0, 1, 0}, {1, 1}, 3, shelf.arrayOfPoints[0].get());
    auto& handle = object("Handle", {0.5f, 1, 0}, &cup.gameObject().transform());
    sprite(handle, {0.2f, 0.2f}, 4);
    auto& steam = object("Steam", {0, 1.5f, 0}, &cup.gameObject().transform());
    sprite(steam, {0.2f, 0.2f}, 6);
    steam.setActive(false);
    cup.tappingSound = makeClip("cup tap");
    int downs = 0;
    cup.OnTouchDown.subscribe([&] { ++downs; });
    frame();

    down({0.05f, 1, 0});
    EXPECT_EQ(held(), "Cup");
    EXPECT_TRUE(PanLock::stop);
    EXPECT_TRUE(PanLock::stop);
    EXPECT_EQ(cup.gameObject().transform().parent(), nullptr);
    EXPECT_EQ(shelf.arrayOfPoints[0]->childCount(), 0);  // the point is free at once
    // This is where the prop was, not where the finger touched, which was 0.05 further right.
    EXPECT_EQ(ItemMover::previousPosition, (engine::Vec3{0, 1, 0}));
    EXPECT_EQ(downs, 1);
    EXPECT_THAT(played(), ElementsAre("Sounds: cup tap"));
    EXPECT_EQ(cup.gameObject().getComponent<engine::SpriteRenderer>()->sortingLayerName,
              "Drag_Layer");
    EXPECT_EQ(handle.getComponent<engine::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
    // Only active renderers go to the drag layer, so the steam keeps its own. Its order 6 still
    // counts as the highest below, because the order query includes inactive renderers.
    EXPECT_EQ(steam.getComponent<engine::SpriteRenderer>()->sortingLayerName, "Default");
    EXPECT_EQ(cup.GetHighestSortingOrder(), 6);  // orders untouched
}

TEST_F(ItemMoverTest, DraggingFollowsTheFingerInsideTheRoomsHeightAndScalesByHeight) {
    Interactable& cup = prop("Cup", {0, 0, 0});
    frame();
    down({0.2f, 0.1f, 0});  // off centre: the grip point stays under the finger
    move({1.2f, -0.9f, 0});
    // The grip is 0.2 right of the centre and 0.1 above it, so a finger at (1.2, -0.9) puts the
    // cup at (1, -1).
    EXPECT_NEAR(pos(cup.gameObject()).x, 1, 1e-4);
    EXPECT_NEAR(pos(cup.gameObject()).y, -1, 1e-4);
    // Halfway between the two extremes checked below, 0.4 high up and 1 low down: (0.4 + 1) / 2 =
    // 0.7.
    EXPECT_NEAR(cup.gameObject().transform().localScale().x, 0.7f, 1e-4);
    EXPECT_NEAR(cup.gameObject().transform().localScale().z, 0.7f, 1e-4);

    move({30.2f, 9.1f, 0});
    EXPECT_NEAR(pos(cup.gameObject()).x, 30, 1e-3);  // no limit sideways
    // The finger asks for 9.1 - 0.1 = 9, which is cut to 4.
    EXPECT_FLOAT_EQ(pos(cup.gameObject()).y, 4);     // camera y + half the background
    EXPECT_NEAR(cup.gameObject().transform().localScale().x, 0.4f, 1e-4);
    move({0.2f, -20, 0});
    EXPECT_FLOAT_EQ(pos(cup.gameObject()).y, -4);
    EXPECT_NEAR(cup.gameObject().transform().localScale().x, 1, 1e-4);
}

TEST_F(ItemMoverTest, ReleaseHandsThePropOverAfterTheShortPause) {
    Interactable& cup = prop("Cup", {0, -3, 0});
    std::vector<std::string> calls;
    cup.OnTouchEnded.subscribe(
        [&] { calls.push_back("ended at frame " + std::to_string(world.time().frameCount())); });
    frame();
    down({0, -3, 0});
    move({2, -3, 0});
    up();
    const auto upFrame = world.time().frameCount();
    frames(2);
    EXPECT_EQ(held(), "Cup");  // 0.033 s: still waiting
    EXPECT_TRUE(PanLock::stop);
    // A touch during the wait picks nothing.
    Interactable& spoon = prop("Spoon", {-5, -3, 0});
    down({-5, -3, 0});
    frames(2);
    EXPECT_EQ(held(), "none");
    EXPECT_FALSE(PanLock::stop);
    // Two waiting frames and the frame of the spoon's touch make three, or 0.05 s at 60 frames a
    // second. That touch falls in the very frame of the handover and still picks nothing.
    EXPECT_THAT(calls, ElementsAre("ended at frame " + std::to_string(upFrame + 3)));
    // On the floor: it stays where it was let go.
    EXPECT_NEAR(pos(cup.gameObject()).x, 2, 1e-4);
    EXPECT_EQ(pos(spoon.gameObject()), (engine::Vec3{-5, -3, 0}));
}

TEST_F(ItemMoverTest, AnEmptyTouchStillClearsThePanLockAfterThePause) {
    PanLock::stop = true;  // held by something else, say a locker
    down({8, 3, 0});
    up();
    // Two frames are 0.033 s, inside the pause. Once it is over the lock goes, although this touch
    // picked nothing and didn't set it.
    frames(2);
    EXPECT_TRUE(PanLock::stop);
    frames(2);
    EXPECT_FALSE(PanLock::stop);
}

TEST_F(ItemMoverTest, AreasCarriedByTheHeldPropCatchNothingUntilItIsDropped) {
    Interactable& tray = prop("Tray", {0, -3, 0}, {2, 0.4f});
    auto& carried =
        area("Tray Area", {0, -2.8f, 0}, {2, 0.4f}, 2, 1, &tray.gameObject().transform());
    Interactable& cup = prop("Cup", {-6, -3, 0});
    allow(cup, carried);
    frame();
    down({0, -3, 0});
    ASSERT_EQ(held(), "Tray");
    EXPECT_FALSE(carried.myCollider2D->enabled());
    // Dropping the cup onto the held tray's area finds nothing to land on.
    cup.gameObject().transform().setPosition({0, -2.8f, 0});
    // Called directly, since the finger is busy with the tray. The cup is allowed on this area and
    // lies right on it, so the disabled collider is what keeps it from landing.
    cup.InteractedWith();
    EXPECT_EQ(cup.gameObject().transform().parent(), nullptr);
    up();
    settle();
    EXPECT_TRUE(carried.myCollider2D->enabled());
}

TEST_F(ItemMoverTest, ACancelledTouchKeepsThePropUntilTheNextTouchEnds) {
    Interactable& cup = prop("Cup", {0, -3, 0});
    prop("Spoon", {3, -3, 0});
    frame();
    down({0, -3, 0});
    touch(engine::TouchPhase::Cancelled, {});
    settle(0.2f);
    EXPECT_EQ(held(), "Cup");
    down({3, -3, 0});  // picks nothing: the cup is still held
    EXPECT_EQ(held(), "Cup");
    move({5, -3, 0});
    // The cup comes to 5, not to 0 + 2 = 2: it follows the finger with the grip of the first
    // pickup, and the distance covered by the new touch doesn't matter.
    EXPECT_NEAR(pos(cup.gameObject()).x, 5, 1e-4);
    up();
    settle();
    EXPECT_EQ(held(), "none");
    EXPECT_FALSE(PanLock::stop);
}

TEST_F(ItemMoverTest, PickupRestartsAnimationsAndTheLastAreasLoop) {
    auto& sink = area("Sink", {0, 1, 0}, {2, 1}, 1);
    sink.isLoopType = true;
    sink.arrayOfObjectPlacedSounds = {makeClip("water", 5)};
    auto& sinkAnimator = sink.gameObject().addComponent<engine::Animator>();
    sinkAnimator.clips = {clip("Sink Idle"), clip("Sink Run")};
    auto& sinkProp = sink.gameObject().addComponent<Interactable>();
    sprite(sink.gameObject(), {2, 1});
    // The sink lies under the glass; not being draggable, it can't be picked in its place. The
    // flag on the next line starts false so that the pickup can be seen to turn it on.
    sinkProp.isAllowToDrag = false;
    sinkProp.isAllowToChangeAnimation = false;

    Interactable& glass = prop("Glass", {-4, -3, 0});
    auto& glassAnimator = glass.gameObject().addComponent<engine::Animator>();
    glassAnimator.clips = {clip("Glass Idle")};
    allow(glass, sink);
    frame();
    glass.gameObject().transform().setPosition({0, 1, 0});
    glass.InteractedWith();
    settle();
    // Makes sure the glass really landed and the water runs; otherwise the silence checked after
    // the pickup would prove nothing.
    ASSERT_TRUE(sink.myAudioSource->isPlaying());
    ASSERT_EQ(glass.lastInteractedWithObject.get(), &sink.gameObject());

    down({0, 1, 0});
    EXPECT_EQ(held(), "Glass");
    EXPECT_EQ(glassAnimator.currentState(), "Glass Idle");
    EXPECT_EQ(sinkAnimator.currentState(), "Sink Idle");
    EXPECT_TRUE(sinkProp.isAllowToChangeAnimation);
    EXPECT_FALSE(sink.myAudioSource->isPlaying());
    EXPECT_EQ(glass.lastInteractedWithObject.get(), nullptr);
}

class HeldLookProp : public Interactable {
  public:
    // Writes into the same list as the touch-down event, so that the order of the two can be
    // compared.
    void takeHeldLook() override { calls.push_back("held look"); }
    std::vector<std::string> calls;
};

TEST_F(ItemMoverTest, AHeldLookIsTakenRightAfterThePickupIsAnnounced) {
    auto& o = object("Shirt", {0, 0, 0});
    sprite(o, {1, 1});
    box(o, {1, 1});
    auto& shirt = o.addComponent<HeldLookProp>();
    shirt.OnTouchDown.subscribe([&] { shirt.calls.push_back("touch down"); });
    frame();
    down({0, 0, 0});
    EXPECT_THAT(shirt.calls, ElementsAre("touch down", "held look"));
}

TEST_F(ItemMoverTest, ScalingCanBeSwitchedOffAndAZeroLimitStaysFinite) {
    auto& t = object("Thing", {0, 0.5f, 0}).transform();
    // With the limit at 0, a ratio taken against it would divide by zero. The scale must still
    // come out as 0.4 at y = 0.5 and as 1 on the limit itself.
    mover->BottomYLimit = 0;
    mover->ChangeMyScaleAccordingToWorld(t);
    EXPECT_FLOAT_EQ(t.localScale().x, 0.4f);
    t.setPosition({0, 0, 0});
    mover->ChangeMyScaleAccordingToWorld(t);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    mover->isScalingEffectUse = false;
    t.setLocalScale({2, 2, 2});
    mover->ChangeMyScaleAccordingToWorld(t);
    EXPECT_FLOAT_EQ(t.localScale().x, 2);
}

}  // namespace
}  // namespace lantern::testing
