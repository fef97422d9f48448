// SDL events to the engine's frame input: the left mouse button and every
// finger on a touch screen become touches, Escape and the Android back key
// become the back key, and window coordinates (origin top-left) become
// screen pixels with the origin at the bottom-left.
//
// Positions come from the events themselves, never from SDL's polled mouse
// state, so events pushed by tests and scripts map exactly like real ones.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/input/frame_input.h"

namespace engine::sdl {

class InputMapper {
  public:
    // Takes one event. Mouse events that SDL synthesises from touches are
    // ignored: the finger events already carry those touches.
    void handle(const SDL_Event& event);

    // The frame since the previous call. `windowWidth/Height` is the window's
    // size in SDL's window coordinates and `screenWidth/Height` the drawable
    // size in pixels (they differ on high-density displays).
    FrameInput takeFrame(float deltaTime, int windowWidth, int windowHeight, int screenWidth,
                         int screenHeight);

    // The window was closed or the process was asked to quit.
    bool quitRequested() const { return quit_; }
    // Touches currently held (mouse and fingers).
    int heldCount() const;

  private:
    enum class Source { Mouse, Finger };
    struct Pointer {
        int fingerId = 0;
        Source source = Source::Mouse;
        SDL_TouchID touchId = 0;
        SDL_FingerID sdlFinger = 0;
        // Window coordinates (mouse) or fractions of the window (finger).
        float x = 0, y = 0;
        float reportedX = 0, reportedY = 0;
        bool beganReported = false;
        bool released = false;
        bool cancelled = false;
    };

    void press(Source source, SDL_TouchID touch, SDL_FingerID finger, float x, float y);
    Pointer* find(Source source, SDL_TouchID touch, SDL_FingerID finger);
    int freeFingerId() const;

    std::vector<Pointer> pointers_;  // in the order they went down
    bool backPressed_ = false;
    bool quit_ = false;
};

// Hands every queued SDL event to the mapper.
void pumpEvents(InputMapper& mapper);

}  // namespace engine::sdl
