/*
 * Collects SDL events into a list of pointers and turns that list into one set of touches per
 * frame. handle only updates the pointers and two flags; takeFrame reports each pointer's phase
 * and drops those whose end has been reported. Events therefore have to be pumped before takeFrame
 * for them to count in that frame.
 */
#include "platform/backend/sdl/input_mapper.h"

#include <algorithm>

namespace engine::sdl {

namespace {
bool isBackKey(const SDL_KeyboardEvent& key) {
    return key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
           key.keysym.scancode == SDL_SCANCODE_AC_BACK;
}
}  // namespace

// The mouse has a single pointer, so its touch and finger ids are not compared.
InputMapper::Pointer* InputMapper::find(Source source, SDL_TouchID touch, SDL_FingerID finger) {
    // A pointer released this frame but not yet reported still holds its
    // slot; a new press of the same finger is a new touch.
    for (Pointer& p : pointers_)
        if (p.source == source && !p.released && !p.cancelled &&
            (source == Source::Mouse || (p.touchId == touch && p.sdlFinger == finger)))
            return &p;
    return nullptr;
}

// The smallest number not in use: with 0 and 2 taken, the next touch gets 1. A pointer whose end
// is still to be reported keeps its number, so no two touches in a frame share one.
int InputMapper::freeFingerId() const {
    int id = 0;
    while (std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const Pointer& p) { return p.fingerId == id; }))
        ++id;
    return id;
}

void InputMapper::press(Source source, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
    if (Pointer* held = find(source, touch, finger)) {
        // A second press without a release (a lost event): keep the touch.
        held->x = x;
        held->y = y;
        return;
    }
    Pointer p;
    p.fingerId = freeFingerId();
    p.source = source;
    p.touchId = touch;
    p.sdlFinger = finger;
    // Reported and current position start equal, so movement is measured from the press.
    p.x = p.reportedX = x;
    p.y = p.reportedY = y;
    pointers_.push_back(p);
}

void InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                quit_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                // The release may never arrive; a drag must not stay stuck.
                for (Pointer& p : pointers_)
                    if (!p.released)
                        p.cancelled = true;
            break;
        case SDL_KEYDOWN:
            // Holding the key down counts as one press.
            if (!e.key.repeat && isBackKey(e.key))
                backPressed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                press(Source::Mouse, 0, 0, static_cast<float>(e.button.x),
                      static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                if (Pointer* p = find(Source::Mouse, 0, 0)) {
                    p->x = static_cast<float>(e.button.x);
                    p->y = static_cast<float>(e.button.y);
                    p->released = true;
                }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                if (Pointer* p = find(Source::Mouse, 0, 0)) {
                    p->x = static_cast<float>(e.motion.x);
                    p->y = static_cast<float>(e.motion.y);
                }
            break;
        case SDL_FINGERDOWN:
            press(Source::Finger, e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (Pointer* p = find(Source::Finger, e.tfinger.touchId, e.tfinger.fingerId)) {
                p->x = e.tfinger.x;
                p->y = e.tfinger.y;
                // find returns only unreleased pointers, so a motion event cannot undo an earlier
                // release.
                p->released = e.type == SDL_FINGERUP;
            }
            break;
        default:
            break;
    }
}

int InputMapper::heldCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) {
        return !p.released && !p.cancelled;
    }));
}

FrameInput InputMapper::takeFrame(float deltaTime, int windowWidth, int windowHeight,
                                  int screenWidth, int screenHeight) {
    FrameInput frame;
    frame.deltaTime = deltaTime;
    frame.screenWidth = screenWidth;
    frame.screenHeight = screenHeight;
    frame.backPressed = backPressed_;
    // Several presses between two frames are reported as one. quit_, by contrast, stays set for
    // good.
    backPressed_ = false;

    // Window units to pixels: a 1200-wide window with a 2400-wide drawable gives 2. A window size
    // of zero falls back to 1 instead of dividing by it.
    const float sx = windowWidth > 0 ? static_cast<float>(screenWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(screenHeight) / windowHeight : 1.0f;
    // With a 1200 x 800 window and a 2400 x 1600 screen, mouse (0, 0) becomes (1, 1599), near the
    // top-left corner. A finger at (0.25, 0.25) becomes (600, 1200).
    auto toScreen = [&](const Pointer& p, float x, float y) {
        if (p.source == Source::Finger)
            return Vec2{x * screenWidth, (1.0f - y) * screenHeight};
        // The centre of the pixel under the mouse, so a click on a pixel hits
        // what is drawn on it.
        return Vec2{(x + 0.5f) * sx, screenHeight - (y + 0.5f) * sy};
    };

    for (Pointer& p : pointers_) {
        Touch t;
        t.fingerId = p.fingerId;
        t.position = toScreen(p, p.x, p.y);
        // The order of these tests matters: Began comes before everything else, even for a pointer
        // already cancelled, so no touch ends without having begun.
        if (!p.beganReported) {
            // A press and release within one frame still shows the press
            // now and the release in the next frame, so quick taps count.
            t.phase = TouchPhase::Began;
            p.beganReported = true;
        } else if (p.cancelled) {
            t.phase = TouchPhase::Cancelled;
        } else if (p.released) {
            t.phase = TouchPhase::Ended;
        } else {
            // Compared with the last reported position, so any number of motions in a frame make
            // one Moved, and a move out and back to the same spot is Stationary.
            t.phase = (p.x != p.reportedX || p.y != p.reportedY) ? TouchPhase::Moved
                                                                 : TouchPhase::Stationary;
        }
        p.reportedX = p.x;
        p.reportedY = p.y;
        frame.touches.push_back(t);
    }
    // A tap reported as Began in this frame stays until its Ended has gone out; only then is its
    // finger number free again.
    std::erase_if(pointers_, [&](const Pointer& p) {
        if (!p.beganReported)
            return false;
        auto it = std::find_if(frame.touches.begin(), frame.touches.end(),
                               [&](const Touch& t) { return t.fingerId == p.fingerId; });
        return it != frame.touches.end() &&
               (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Cancelled);
    });
    return frame;
}

// SDL_PollEvent also gathers new input from the system, so this belongs on the thread that set up
// SDL's video.
void pumpEvents(InputMapper& mapper) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        mapper.handle(e);
}

}  // namespace engine::sdl
