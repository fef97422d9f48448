/*
 * Pans a camera with one finger and checks where it stops, in a room whose background sets how far
 * it may go. Touches are given in screen pixels, one to a frame, and the camera is read back in
 * world units. CameraController::stop is a class-wide lock that the tests switch by hand. A room
 * must be built and run for a frame before its first touch.
 */
#include <gmock/gmock.h>

#include "characters/camera_controller.h"
#include "characters/panned_room_fixture.h"
#include "platform/ui/ui_widgets.h"

namespace lantern::testing {
namespace {

using engine::TouchPhase;
using ::testing::HasSubstr;

// The test screen is 1200 × 800 pixels and the camera's half height 4 units,
// so one pixel is 0.01 units and the view is 12 units wide.
class CameraControllerTest : public PannedRoomTest {
  protected:
    void build(engine::Vec2 bgSize = {24, 8}) {
        buildRoom(bgSize);
        frame();
    }
    void at(TouchPhase phase, engine::Vec2 screen) { frame({{0, phase, screen}}); }
    // Runs three frames at half the screen's height. A finger going right takes the camera left:
    // 600 to 800 is 200 pixels, so x falls by 2.
    void pan(float fromX, float toX) {
        at(TouchPhase::Began, {fromX, 400});
        at(TouchPhase::Moved, {toX, 400});
        at(TouchPhase::Ended, {toX, 400});
    }
    float cameraX() const { return cameraObject->transform().position().x; }
};

TEST_F(CameraControllerTest, TheViewFollowsTheFingerAndStopsAtTheBackgroundsEdges) {
    build();
    // Half the background less half the view: 12 - 6 = 6 units to either side.
    EXPECT_FLOAT_EQ(panner->minimumX(), -6);
    EXPECT_FLOAT_EQ(panner->maximumX(), 6);
    pan(600, 800);
    EXPECT_NEAR(cameraX(), -2, 1e-4);
    EXPECT_FALSE(panner->onTouchMove);
    // This would take the camera from -2 to -12, and the next pan from -6 to 10; both stop at the
    // limit.
    pan(600, 1600);
    EXPECT_FLOAT_EQ(cameraX(), -6);
    pan(600, -1000);
    EXPECT_FLOAT_EQ(cameraX(), 6);
}

TEST_F(CameraControllerTest, EveryPanStepPutsTheCameraBackAtDepthMinusTen) {
    build();
    cameraObject->transform().setPosition({0, 1, -3});
    at(TouchPhase::Began, {600, 400});
    at(TouchPhase::Moved, {600, 400});
    EXPECT_EQ(cameraObject->transform().position(), (engine::Vec3{0, 1, -10}));
}

TEST_F(CameraControllerTest, ABackgroundAsWideAsTheViewCannotPan) {
    build({12, 8});
    EXPECT_FLOAT_EQ(panner->minimumX(), 0);
    EXPECT_FLOAT_EQ(panner->maximumX(), 0);
    pan(600, 900);
    EXPECT_FLOAT_EQ(cameraX(), 0);
}

TEST_F(CameraControllerTest, APanCutOffBySwitchingThePannerOffDoesNotResumeWhenSwitchedOn) {
    build();
    at(TouchPhase::Began, {600, 400});  // a tap that opens an activity's panel
    panner->setEnabled(false);
    // The finger lifts while the panner is off, so a pan still counted as running would pull the
    // camera away from 4 later.
    at(TouchPhase::Ended, {600, 400});
    cameraObject->transform().setPosition({4, 0, -10});  // the panel's camera glide
    panner->setEnabled(true);
    frame();
    EXPECT_FLOAT_EQ(cameraX(), 4);
}

TEST_F(CameraControllerTest, TheLockFreezesAPanWithoutEndingIt) {
    build();
    at(TouchPhase::Began, {600, 400});
    CameraController::stop = true;
    at(TouchPhase::Moved, {700, 400});
    EXPECT_FLOAT_EQ(cameraX(), 0);
    CameraController::stop = false;
    // The distance counts from where the finger went down: 150 pixels, or -1.5. From the locked
    // move at 700 it would be only -0.5.
    at(TouchPhase::Moved, {750, 400});
    EXPECT_NEAR(cameraX(), -1.5f, 1e-4);

    // A pan cannot begin while the lock is on.
    at(TouchPhase::Ended, {750, 400});
    CameraController::stop = true;
    at(TouchPhase::Began, {600, 400});
    CameraController::stop = false;
    // Had this pan begun, 300 pixels would have taken the camera on to -4.5.
    at(TouchPhase::Moved, {900, 400});
    EXPECT_NEAR(cameraX(), -1.5f, 1e-4);
}

TEST_F(CameraControllerTest, APanStartingOnTheUiDoesNotMoveTheCamera) {
    build();
    auto& canvas = object("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& b = object("Home", {}, &canvas.transform());
    // Placed in pixels, right where the pan begins; without the button, 400 pixels would take the
    // camera to -4.
    b.transform().setLocalPosition({100, 400, 0});
    b.addComponent<engine::Button>();
    pan(100, 500);
    EXPECT_FLOAT_EQ(cameraX(), 0);
}

TEST_F(CameraControllerTest, DraggingAPropNeverMovesTheCamera) {
    build();
    Interactable& cup = prop("Cup", {0, 0, 0});
    frame();
    down({0, 0, 0});
    move({3, 0, 0});
    move({4, 0, 0});
    EXPECT_FLOAT_EQ(cameraX(), 0);
    EXPECT_NEAR(pos(cup.gameObject()).x, 4, 1e-4);
    up();
    settle();
    EXPECT_FALSE(panner->onTouchMove);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FLOAT_EQ(cameraX(), 0);
}

TEST_F(CameraControllerTest, WithoutABackgroundThePannerHoldsStill) {
    cameraObject = &object("Main Camera", {1, 0, -10});
    cameraObject->setTag("MainCamera");
    cameraObject->addComponent<engine::Camera>();
    panner = &cameraObject->addComponent<CameraController>();
    frame();
    pan(600, 900);
    EXPECT_FLOAT_EQ(cameraX(), 1);
    EXPECT_THAT(logs().back(), HasSubstr("finds no background sprite"));
}

}  // namespace
}  // namespace lantern::testing
