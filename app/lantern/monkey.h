// The monkey: a seeded stream of what a small child does to a tablet, fed to
// the game frame by frame. Taps anywhere and on things, drags of things to
// anywhere and onto things (now and then with a second finger landing),
// presses of the buttons on screen, the back key, and pauses to watch; it
// looks at the scene as it is each time it starts a gesture, so it follows
// the game from scene to scene. A child who has stayed long in one place
// presses back, so rooms are left often.
//
// One event is one frame of input (a pause of a second is sixty events). The
// same seed, content and data folder give the same run, frame for frame.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/input/frame_input.h"
#include "session.h"

namespace engine {
class World;
}

class Monkey {
  public:
    explicit Monkey(std::uint64_t seed, float deltaTime = 1.0f / 60.0f);

    // The input of the next frame, for the world as it is now.
    engine::FrameInput nextFrame(engine::World& world);
    // Forget the gesture under way (the game was relaunched under it).
    void restart() { queued_.clear(); }

  private:
    std::uint64_t next();
    int below(int n);
    float between(float lo, float hi);
    engine::Vec2 anywhere();
    // The screen point of an active, enabled collider on screen; anywhere
    // when the scene shows none.
    struct Target {
        std::string path;
        engine::Vec2 at;  // screen pixels
    };
    static bool onScreen(engine::Vec2 p);
    static std::vector<Target> things(engine::World& world);
    static std::vector<Target> buttons(engine::World& world);
    const Target* pick(const std::vector<Target>& targets);
    engine::Vec2 somethingOnScreen(engine::World& world);
    void tapSomething(engine::World& world, bool button);
    void plan(engine::World& world);
    void pause(int frames);
    void touch(engine::Vec2 from, engine::Vec2 to, int holdFrames, int moveFrames);
    void secondFinger(std::size_t first, engine::Vec2 from, engine::Vec2 to, int frames);
    engine::FrameInput blank() const;

    std::uint64_t state_;
    float dt_;
    std::deque<engine::FrameInput> queued_;
    std::string scene_;
    long long framesInScene_ = 0;
    std::map<std::string, int> touched_;  // scene|object path, times aimed at
};

struct MonkeyPlan {
    std::uint64_t seed = 1;
    long long events = 10'000;
    float deltaTime = 1.0f / 60.0f;
    // The event after which the early memory figure is taken.
    long long earlyEvents = 10'000;
};

struct MonkeyReport {
    std::string error;  // why the run could not start or go on; empty when it ran
    long long events = 0;
    int sceneChanges = 0;               // scene loads after the first
    int relaunches = 0;                 // the menu's exit taken, and the game started again
    std::map<std::string, int> visits;  // scene, times it was entered
    // Log lines that report a problem, each with the scene and the event.
    std::vector<std::string> problems;
    long long problemCount = 0;
    // Resident memory in kB after `earlyEvents` and after the last event
    // (0 where the system does not say).
    long long rssEarlyKb = 0, rssEndKb = 0;
    // A hash of everything the game logged, in order: the same seed gives
    // the same figure.
    std::uint64_t digest = 0;
};

// Runs the game from `setup` under the monkey. When the game quits (the
// menu's exit popup), it is started again from scene 0 with the same data
// folder, as a child would open it again.
MonkeyReport runMonkey(const SessionSetup& setup, const MonkeyPlan& plan);
