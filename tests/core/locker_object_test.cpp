// Lockers: a cupboard whose door turns open, a fridge that swaps pictures,
// each with a shelf inside holding a bowl.
#include <gmock/gmock.h>

#include <functional>

#include "core/locker_object.h"
#include "core/pan_lock.h"
#include "core/room_fixture.h"

namespace lantern::testing {
namespace {

// Rooms with lockers, driven by taps and by waiting. Contents are locked through two switches, the
// bowl's drag flag and the shelf's collider, and the tests watch these change around the door's
// turn or the picture swap.
class LockerTest : public RoomTest {
  protected:
    LockerTest() {
        buildRoom();
        ground("Floor", {0, -3.5f, 0}, {24, 1});
        closing = makeClip("close");
        opening = makeClip("open");
    }

    struct Locker {
        LockerObject* locker = nullptr;
        PlacingObjectData* shelf = nullptr;
        Interactable* bowl = nullptr;
    };

    // A shelf with two points (the bowl on the first) behind a locker at x.
    Locker build(const std::string& name, float x, bool angle,
                 const std::function<void(LockerObject&)>& configure = {}) {
        Locker out;
        // The two points, 0.8 apart, sit at x - 0.4 and x + 0.4, and the bowl starts on the left
        // one.
        out.shelf = &area(name + " Shelf", {x, 0, 0}, {1.8f, 0.6f}, 2, 0.8f);
        out.bowl = &prop(name + " Bowl", {x - 0.4f, 0, 0}, {0.5f, 0.5f}, 5,
                         out.shelf->arrayOfPoints[0].get());
        auto& door = object(name, {x, 0, -1});
        engine::GameObject* closed = nullptr;
        engine::GameObject* opened = nullptr;
        // A turning door is one sprite with its own collider. A swapping one gets two child
        // pictures instead: the closed one covers x - 1 to x + 1, the open one x - 2 to x - 1, so
        // the two states are tapped at different spots.
        if (angle) {
            sprite(door, {2, 3}, 50);
            box(door, {2, 3});
        } else {
            closed = &object(name + " Closed", {x, 0, -1}, &door.transform());
            sprite(*closed, {2, 3}, 50);
            opened = &object(name + " Open", {x - 1.5f, 0, -1}, &door.transform());
            sprite(*opened, {1, 3}, 50);
        }
        out.locker = &addConfigured<LockerObject>(door, [&](LockerObject& l) {
            l.isAngleBased = angle;
            l.rotationAngleY = 70;
            l.arrayOfAreaUnderConsidration.emplace_back(
                out.shelf->gameObject().getComponent<engine::Collider2D>());
            l.openingSound = opening;
            l.closingSound = closing;
            l.CloseStateImage = closed;
            l.OpenStateImage = opened;
            // Runs last, so a test can override any of the settings above.
            if (configure)
                configure(l);
        });
        return out;
    }

    // Doesn't wait afterwards, so a test can look at the state right after the finger lifts, or
    // tap again in the middle of a turn.
    void tap(engine::Vec3 at) {
        down(at);
        up();
    }
    static bool locked(const Locker& l) {
        // True only with both switches off. A false result therefore means that at least one was
        // released, not necessarily both.
        return !l.bowl->isAllowToDrag && !l.shelf->myCollider2D->enabled();
    }
    int plays(const std::string& clip) const {
        int n = 0;
        for (const std::string& p : played())
            n += p == "Sounds: " + clip;
        return n;
    }

    std::shared_ptr<engine::AudioClip> closing, opening;
};

TEST_F(LockerTest, EveryLockerStartsClosedWithItsClosingSoundOnce) {
    Locker cupboard = build("Cupboard", -3, true);
    Locker fridge = build("Fridge", 3, false);
    settle(1.5f);
    EXPECT_TRUE(locked(cupboard));
    EXPECT_TRUE(locked(fridge));
    EXPECT_EQ(cupboard.locker->CurrentState(), lockerState::close);
    // Both lockers share the clip, so one closing sound each makes two.
    EXPECT_EQ(plays("close"), 2);
    EXPECT_EQ(plays("open"), 0);
    EXPECT_TRUE(world.findPath("Fridge/Fridge Closed")->activeSelf());
    EXPECT_FALSE(world.findPath("Fridge/Fridge Open")->activeSelf());
}

TEST_F(LockerTest, ATurningDoorReleasesItsContentsOnlyOnceTheTurnIsDone) {
    Locker cupboard = build("Cupboard", 0, true);
    settle(1.5f);
    // The height 0.8 is on the door but above the bowl, which ends at 0.25.
    tap({0.5f, 0.8f, 0});
    // A second quick tap arrives while the door turns and changes nothing.
    tap({0.5f, 0.8f, 0});
    settle(0.8f);
    // The state already reads open while the door is still turning: the shared stop flag is up and
    // nothing inside can be taken. The next 0.3 s finish the turn.
    EXPECT_EQ(cupboard.locker->CurrentState(), lockerState::open);
    EXPECT_TRUE(LockerObject::stop);
    EXPECT_TRUE(locked(cupboard));
    down(pos(cupboard.bowl->gameObject()));
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    up();

    settle(0.3f);
    EXPECT_FALSE(LockerObject::stop);
    EXPECT_FALSE(locked(cupboard));
    EXPECT_NEAR(cupboard.locker->transform().eulerAngles().y, 70, 0.01);
    // A single opening sound shows that the second tap was dropped, not queued.
    EXPECT_EQ(plays("open"), 1);
    down(pos(cupboard.bowl->gameObject()));
    EXPECT_EQ(ItemMover::selectedItem.get(), &cupboard.bowl->gameObject());
    up();
    settle();

    // Closing locks at once, before the door has turned back.
    tap({-0.3f, 0.8f, 0});
    EXPECT_EQ(cupboard.locker->CurrentState(), lockerState::close);
    EXPECT_FALSE(cupboard.shelf->myCollider2D->enabled());
    settle(1.1f);
    EXPECT_NEAR(cupboard.locker->transform().eulerAngles().y, 0, 0.01);
}

TEST_F(LockerTest, SwappedPicturesReleaseTheContentsATenthOfASecondLater) {
    Locker fridge = build("Fridge", 0, false);
    settle(0.5f);
    tap({0, 0.5f, 0});
    // The pictures change at once; only the unlocking waits.
    EXPECT_TRUE(world.findPath("Fridge/Fridge Open")->activeSelf());
    EXPECT_FALSE(world.findPath("Fridge/Fridge Closed")->activeSelf());
    EXPECT_TRUE(locked(fridge));
    frames(6);  // 0.1 s after the swap
    EXPECT_FALSE(locked(fridge));

    // The open picture is the tap region now; taps elsewhere do nothing.
    tap({0, 0.5f, 0});
    EXPECT_EQ(fridge.locker->CurrentState(), lockerState::open);
    // The open picture is centred at x = -1.5, so this tap reaches it while the one at 0 missed.
    tap({-1.5f, 0.5f, 0});
    EXPECT_EQ(fridge.locker->CurrentState(), lockerState::close);
    EXPECT_TRUE(locked(fridge));
}

TEST_F(LockerTest, ClosingRightAfterOpeningKeepsTheContentsLocked) {
    Locker fridge = build("Fridge", 0, false);
    settle(0.5f);
    tap({0, 0.5f, 0});   // open: the unlock is due 0.1 s later
    tap({-1.5f, 0, 0});  // closed again before it
    settle(0.5f);
    // The unlock planned by the first tap must not take effect once the locker is shut again, even
    // after its time has passed.
    EXPECT_EQ(fridge.locker->CurrentState(), lockerState::close);
    EXPECT_TRUE(locked(fridge));
}

TEST_F(LockerTest, APropCannotLandInAClosedLocker) {
    Locker cupboard = build("Cupboard", 0, true);
    Interactable& cup = prop("Cup", {5, -3.5f, 0}, {0.5f, 0.5f}, 3);
    allow(cup, *cupboard.shelf);
    settle(1.5f);
    // The bowl fills the first point, so the second is the free one. The cup is allowed here and
    // the point is empty, which leaves the closed locker as the reason for the fall.
    const engine::Transform* freePoint = cupboard.shelf->arrayOfPoints[1].get();

    drag({5, -3.5f, 0}, freePoint->position());
    EXPECT_EQ(cup.transform().parent(), nullptr);  // fell to the floor instead
    EXPECT_NEAR(pos(cup.gameObject()).y, -3.5f, 1e-4);

    tap({0.5f, 0.8f, 0});
    settle(1.2f);
    // The start is read anew because the cup now lies where it fell.
    drag(pos(cup.gameObject()), freePoint->position());
    EXPECT_EQ(cup.transform().parent(), freePoint);
}

TEST_F(LockerTest, AHidingLockerHidesItsShelvesAndTheirPropsWhileClosed) {
    Locker drawer =
        build("Drawer", 0, false, [](LockerObject& l) { l.isToHideAlsoWhenClosed = true; });
    frame();
    EXPECT_FALSE(drawer.shelf->gameObject().activeSelf());
    // The bowl hangs below the shelf and vanishes with it, so the test asks for the state in the
    // hierarchy, not for the bowl's own flag.
    EXPECT_FALSE(drawer.bowl->gameObject().activeInHierarchy());
    tap({0, 0.5f, 0});
    EXPECT_FALSE(drawer.shelf->gameObject().activeSelf());  // still shut for 0.1 s
    frames(6);
    EXPECT_TRUE(drawer.bowl->gameObject().activeInHierarchy());
    EXPECT_TRUE(drawer.bowl->isAllowToDrag);
}

TEST_F(LockerTest, ATapOnTheLockerHoldsTheCameraUntilTheFingerLifts) {
    build("Cupboard", 0, true);
    settle(1.5f);
    down({5, 0, 0});  // beside the door
    EXPECT_FALSE(PanLock::stop);
    up();
    down({0, 0, 0});
    EXPECT_TRUE(PanLock::stop);
    up();
    // The locker frees the camera as soon as the finger lifts, without the drag controller's short
    // pause.
    EXPECT_FALSE(PanLock::stop);

    // A lock someone else holds is not the locker's to clear.
    settle(0.1f);  // the drag controller's own release has run
    PanLock::stop = true;
    tap({5, 0, 0});
    // Checked straight after the tap, because the drag controller clears the lock a few frames
    // after a release, whoever set it.
    EXPECT_TRUE(PanLock::stop);
}

TEST_F(LockerTest, ALockerDrivenFromOutsideIgnoresTaps) {
    Locker cupboard =
        build("Cupboard", 0, true, [](LockerObject& l) { l.isWorkingIndependently = false; });
    settle(1.5f);
    tap({0, 0, 0});
    settle(1.2f);
    EXPECT_EQ(cupboard.locker->CurrentState(), lockerState::close);
    EXPECT_FALSE(PanLock::stop);

    // Here 0 means open. The door still needs time to turn, hence the wait before the contents are
    // checked.
    cupboard.locker->setCurrentState(0);
    settle(1.2f);
    EXPECT_EQ(cupboard.locker->CurrentState(), lockerState::open);
    EXPECT_FALSE(locked(cupboard));
    cupboard.locker->setCurrentState(7);  // neither state: ignored
    EXPECT_EQ(cupboard.locker->CurrentState(), lockerState::open);
    // This overload sets the state, and closing locks the contents without a wait.
    cupboard.locker->CurrentState(lockerState::close);
    EXPECT_TRUE(locked(cupboard));
}

TEST_F(LockerTest, ARoomLeftMidTurnDoesNotFreezeTheNextRoomsLockers) {
    Locker cupboard = build("Cupboard", 0, true);
    settle(1.5f);
    tap({0, 0, 0});
    // The flag is shared by all lockers, so one destroyed halfway has to lower it, or it would
    // stay up for those of the next room.
    EXPECT_TRUE(LockerObject::stop);
    world.destroy(cupboard.locker->gameObject());
    frame();
    EXPECT_FALSE(LockerObject::stop);
}

}  // namespace
}  // namespace lantern::testing
