// Events pushed through SDL's own queue arrive as the engine's touches,
// primary pointer and back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/backend/sdl/input_mapper.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

// All made-up fingers share this touch device, so they differ by finger id alone.
constexpr SDL_TouchID kScreen = 7;

// Feeds the mapper through SDL's real event queue, then steps a world with the result, so a test
// covers the whole path from event to world.input(). The queue belongs to the process and not to
// the fixture, hence the flush after each test.
class InputMapperTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        // Events left unread would otherwise wait in the queue for the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so anything but 1 fails.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void mouseButton(bool down, int x, int y, Uint32 which = 0,
                            Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards,
    // unlike the mouse's window points.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = kScreen;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    static void key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        push(e);
    }
    // One frame: the queue through the mapper into the world.
    const std::vector<Touch>& frame(int winW = 1200, int winH = 800, int outW = 1200,
                                    int outH = 800) {
        // The order matters: the queue is drained into the mapper, takeFrame turns what it
        // gathered into one input, and the step hands that to the world. The result is a reference
        // into the world's input, so tests that go on using the touches copy them.
        pumpEvents(mapper);
        world.step(mapper.takeFrame(1.0f / 60, winW, winH, outW, outH));
        return world.input().touches();
    }

    InputMapper mapper;
    World world;
};

TEST_F(InputMapperTest, MouseDragIsTheFirstTouchAndThePrimaryPointerWithYFlipped) {
    // On an 800-pixel-high screen, y = 700 has its centre at 700.5 from the top, which is 800 -
    // 700.5 = 99.5 from the bottom.
    mouseButton(true, 100, 700);
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[0].position, (Vec2{100.5f, 99.5f}));  // pixel centre, origin bottom-left
    EXPECT_TRUE(world.input().pointerDown());

    EXPECT_EQ(frame()[0].phase, TouchPhase::Stationary);
    EXPECT_TRUE(world.input().pointerHeld());

    // Two moves in one frame make a single Moved touch at the last position: x is 310.5 and y is
    // 800 - 390.5 = 409.5.
    mouseMove(300, 400);
    mouseMove(310, 390);
    t = frame();
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[0].position, (Vec2{310.5f, 409.5f}));

    mouseButton(false, 320, 380);
    mouseMove(999, 999);  // a hover after the release must not count
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[0].position, (Vec2{320.5f, 419.5f}));
    EXPECT_TRUE(world.input().pointerUp());

    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(world.input().pointerHeld());
}

TEST_F(InputMapperTest, TapWithinOneFrameStillBeginsAndThenEnds) {
    // Press and release arrive in the same frame but are spread over two, so a game that polls
    // once a frame cannot miss the tap.
    mouseButton(true, 10, 10);
    mouseButton(false, 10, 10);
    EXPECT_EQ(frame().at(0).phase, TouchPhase::Began);
    EXPECT_EQ(frame().at(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(frame().empty());
}

TEST_F(InputMapperTest, OnlyRealLeftButtonEventsMakeTouches) {
    // A finger also arrives as its own event, so counting this copy would make two touches of one.
    mouseButton(true, 10, 10, SDL_TOUCH_MOUSEID);  // SDL's copy of a finger
    mouseButton(true, 10, 10, 0, SDL_BUTTON_RIGHT);
    mouseMove(50, 50);  // hovering
    EXPECT_TRUE(frame().empty());
}

TEST_F(InputMapperTest, FingersAreTouchesInAStableOrder) {
    // Fractions scale straight to pixels, with no half pixel added: 0.25 × 1200 = 300, and 800 -
    // 0.25 × 800 = 600.
    finger(SDL_FINGERDOWN, 11, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 22, 0.5f, 0.5f);
    auto t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].position, (Vec2{300, 600}));
    EXPECT_EQ(t[1].position, (Vec2{600, 400}));
    const int firstId = t[0].fingerId, secondId = t[1].fingerId;
    EXPECT_NE(firstId, secondId);

    finger(SDL_FINGERMOTION, 22, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 11, 0.25f, 0.25f);
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[1].phase, TouchPhase::Moved);
    EXPECT_EQ(t[1].position, (Vec2{900, 400}));

    // The lifted finger was reported as Ended last frame and is gone now, so the held one moves to
    // the front and the newcomer goes behind it. The primary pointer is then at the held finger's
    // place.
    finger(SDL_FINGERDOWN, 33, 0.1f, 0.9f);
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].fingerId, secondId);  // the held finger keeps its place
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[1].phase, TouchPhase::Began);
    // The new id must differ from the one still held; the test leaves open whether the lifted
    // finger's id is used again.
    EXPECT_NE(t[1].fingerId, secondId);
    EXPECT_EQ(world.input().pointerPosition(), (Vec2{900, 400}));
}

TEST_F(InputMapperTest, WindowPointsScaleToDrawablePixels) {
    // The drawable has twice the window's size, and the half pixel is added before scaling: x =
    // 300.5 × 2 = 601, y = 800 - 200.5 × 2 = 399.
    mouseButton(true, 300, 200);
    const auto t = frame(600, 400, 1200, 800);
    EXPECT_EQ(t.at(0).position, (Vec2{601, 399}));
}

TEST_F(InputMapperTest, LosingFocusCancelsHeldTouches) {
    mouseButton(true, 10, 10);
    frame();
    // No release is pushed, so the cancel must come from the focus event itself. It is reported
    // for one frame and then the touch is gone.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    EXPECT_EQ(frame().at(0).phase, TouchPhase::Cancelled);
    EXPECT_TRUE(frame().empty());
}

TEST_F(InputMapperTest, EscapeAndTheAndroidBackKeyAreTheBackKeyForOneFrame) {
    for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        key(code);
        frame();
        EXPECT_TRUE(world.input().backPressed()) << code;
        frame();
        EXPECT_FALSE(world.input().backPressed()) << code;
    }
    // A key held down sends repeats, which must not count as further presses of back.
    key(SDL_SCANCODE_ESCAPE, /*repeat=*/true);
    key(SDL_SCANCODE_SPACE);
    frame();
    EXPECT_FALSE(world.input().backPressed());
}

TEST_F(InputMapperTest, ClosingTheWindowAsksToQuit) {
    EXPECT_FALSE(mapper.quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    // The quit event is seen when the frame drains the queue; pushing it is not enough.
    frame();
    EXPECT_TRUE(mapper.quitRequested());
}

}  // namespace
}  // namespace engine::sdl
