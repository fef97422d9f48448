#include "monkey.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>

#include "game_types.h"
#include "platform/app/app_services.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "platform/scene/event_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "play_log.h"

namespace {

constexpr float kWidth = 1200, kHeight = 800;
// After this long in one scene the child presses back.
constexpr double kBoredSeconds = 40;
// The event log is read as it grows and emptied past this many entries, so
// a run of any length holds no more of it than this.
constexpr std::size_t kLogKept = 4096;
constexpr std::size_t kProblemsKept = 20;

// Resident set size of this process in kB, 0 where /proc does not say.
long long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * 4;
}

std::uint64_t fnv(std::uint64_t h, const std::string& s) {
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return (h ^ 0xff) * 1099511628211ull;
}

}  // namespace

Monkey::Monkey(std::uint64_t seed, float deltaTime) : state_(seed), dt_(deltaTime) {
    // Neighbouring seeds start far apart in the stream, not one step apart.
    for (int i = 0; i < 4; ++i)
        state_ ^= next() + 0x632BE59BD9B4E019ull;
}

// splitmix64: the same numbers on every platform and standard library.
std::uint64_t Monkey::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
int Monkey::below(int n) {
    return n <= 1 ? 0 : static_cast<int>(next() % std::uint64_t(n));
}
float Monkey::between(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}
engine::Vec2 Monkey::anywhere() {
    return {between(0, kWidth), between(0, kHeight)};
}

engine::FrameInput Monkey::blank() const {
    engine::FrameInput f;
    f.deltaTime = dt_;
    return f;
}

// Half the time the target is the one of the scene touched least so far, so
// every door, place on the map and button is found in a long run.
const Monkey::Target* Monkey::pick(const std::vector<Target>& targets) {
    if (targets.empty())
        return nullptr;
    std::size_t chosen = static_cast<std::size_t>(below(static_cast<int>(targets.size())));
    if (below(2) == 0) {
        int least = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const int n = touched_[scene_ + "|" + targets[i].path];
            if (n < least) {
                least = n;
                chosen = i;
            }
        }
    }
    ++touched_[scene_ + "|" + targets[chosen].path];
    return &targets[chosen];
}

bool Monkey::onScreen(engine::Vec2 p) {
    return p.x >= 0 && p.x <= kWidth && p.y >= 0 && p.y <= kHeight;
}

std::vector<Monkey::Target> Monkey::things(engine::World& world) {
    std::vector<Target> targets;
    for (engine::Collider2D* c : world.findObjectsOfType<engine::Collider2D>())
        if (c->isQueryable())
            targets.push_back(
                {world.pathOf(c->gameObject()), world.render().worldToScreen(c->bounds().center)});
    return targets;
}

std::vector<Monkey::Target> Monkey::buttons(engine::World& world) {
    std::vector<Target> targets;
    for (engine::Button* b : world.findObjectsOfType<engine::Button>())
        if (b->isActiveAndEnabled() && b->interactable) {
            const engine::ScreenRect r = world.ui().screenRectOf(*b);
            targets.push_back(
                {world.pathOf(b->gameObject()), {r.x + r.width / 2, r.y + r.height / 2}});
        }
    return targets;
}

engine::Vec2 Monkey::somethingOnScreen(engine::World& world) {
    std::vector<Target> targets = things(world);
    std::erase_if(targets, [](const Target& t) { return !onScreen(t.at); });
    const Target* t = pick(targets);
    return t ? t->at : anywhere();
}

// A tap on a thing or a button; a thing beyond the edge of the view (the
// town map's far end, a room's other side) makes the finger pull the view
// towards it instead.
void Monkey::tapSomething(engine::World& world, bool button) {
    std::vector<Target> targets = button ? buttons(world) : things(world);
    const Target* t = pick(targets);
    if (!t) {
        const engine::Vec2 p = anywhere();
        touch(p, p, below(3), 0);
    } else if (onScreen(t->at)) {
        touch(t->at, t->at, below(3), 0);
    } else {
        const engine::Vec2 centre{kWidth / 2, kHeight / 2};
        const engine::Vec2 to{std::clamp(centre.x - (t->at.x - centre.x), 20.0f, kWidth - 20),
                              std::clamp(centre.y - (t->at.y - centre.y), 20.0f, kHeight - 20)};
        touch(centre, to, 0, 10 + below(20));
    }
}

void Monkey::pause(int frames) {
    for (int i = 0; i < frames; ++i)
        queued_.push_back(blank());
}

// Down at `from`, held, moved to `to` in `moveFrames` steps, up there.
void Monkey::touch(engine::Vec2 from, engine::Vec2 to, int holdFrames, int moveFrames) {
    auto frameWith = [&](engine::TouchPhase phase, engine::Vec2 at) {
        engine::FrameInput f = blank();
        f.touches.push_back({0, phase, at});
        queued_.push_back(f);
    };
    frameWith(engine::TouchPhase::Began, from);
    for (int i = 0; i < holdFrames; ++i)
        frameWith(engine::TouchPhase::Stationary, from);
    for (int i = 1; i <= moveFrames; ++i) {
        const float t = float(i) / float(moveFrames);
        frameWith(engine::TouchPhase::Moved,
                  {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    frameWith(engine::TouchPhase::Ended, to);
}

// A second finger over the gesture queued from `first` on: down a frame or
// more after the first finger, moved from `from` to `to`, up after `frames`
// frames (which may outlast the first finger).
void Monkey::secondFinger(std::size_t first, engine::Vec2 from, engine::Vec2 to, int frames) {
    const std::size_t start =
        first + 1 + static_cast<std::size_t>(below(static_cast<int>(queued_.size() - first - 1)));
    for (int i = 0; i <= frames; ++i) {
        const std::size_t at = start + static_cast<std::size_t>(i);
        if (at >= queued_.size())
            queued_.push_back(blank());
        const float t = float(i) / float(frames);
        const engine::TouchPhase phase = i == 0        ? engine::TouchPhase::Began
                                         : i == frames ? engine::TouchPhase::Ended
                                                       : engine::TouchPhase::Moved;
        queued_[at].touches.push_back(
            {1, phase, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
    }
}

void Monkey::plan(engine::World& world) {
    if (framesInScene_ * dt_ > kBoredSeconds && below(4) == 0) {
        engine::FrameInput f = blank();
        f.backPressed = true;
        queued_.push_back(f);
        pause(below(90));
        return;
    }
    const int roll = below(100);
    if (roll < 22) {  // a tap on something
        tapSomething(world, false);
    } else if (roll < 32) {  // a tap anywhere
        const engine::Vec2 p = anywhere();
        touch(p, p, below(3), 0);
    } else if (roll < 52) {  // a button
        tapSomething(world, true);
    } else if (roll < 72) {  // a thing dragged onto another, or anywhere
        const engine::Vec2 from = somethingOnScreen(world);
        const engine::Vec2 to = below(2) ? somethingOnScreen(world) : anywhere();
        touch(from, to, below(4), 4 + below(30));
    } else if (roll < 77) {  // a scribble from anywhere
        const engine::Vec2 from = anywhere();
        touch(from, anywhere(), 0, 2 + below(20));
    } else if (roll < 79) {  // the finger taken away by the system
        const engine::Vec2 p = somethingOnScreen(world);
        touch(p, p, below(10), 0);
        queued_.back().touches.front().phase = engine::TouchPhase::Cancelled;
    } else if (roll < 81) {  // two hands at once: a thing dragged while another finger lands
        const std::size_t first = queued_.size();
        touch(somethingOnScreen(world), anywhere(), below(4), 4 + below(30));
        secondFinger(first, somethingOnScreen(world), anywhere(), 1 + below(30));
    } else if (roll < 83) {  // the back key
        engine::FrameInput f = blank();
        f.backPressed = true;
        queued_.push_back(f);
    } else {  // watching
        pause(1 + below(roll < 95 ? 30 : 150));
    }
}

engine::FrameInput Monkey::nextFrame(engine::World& world) {
    const std::string& scene = world.scenes().activeSceneName();
    if (scene != scene_) {
        scene_ = scene;
        framesInScene_ = 0;
    }
    ++framesInScene_;
    if (queued_.empty())
        plan(world);
    engine::FrameInput f = queued_.front();
    queued_.pop_front();
    return f;
}

MonkeyReport runMonkey(const SessionSetup& setup, const MonkeyPlan& plan) {
    MonkeyReport report;
    report.digest = 14695981039346656037ull;
    Monkey monkey(plan.seed, plan.deltaTime);
    std::unique_ptr<Session> session;
    std::size_t read = 0;
    const std::string dataFolder = setup.dataDirectory ? setup.dataDirectory->string() : "";

    auto start = [&]() -> bool {
        session.reset();
        resetGameClassWideState();
        session = std::make_unique<Session>();
        SessionSetup first = setup;
        first.scene.clear();
        std::vector<std::string> warnings;
        if (std::string why = session->open(first, warnings); !why.empty()) {
            report.error = why;
            return false;
        }
        read = 0;
        monkey.restart();
        return true;
    };
    auto readLog = [&] {
        engine::EventLog& log = session->world().events();
        const auto& events = log.events();
        for (; read < events.size(); ++read) {
            const engine::LoggedEvent& e = events[read];
            // The data folder is where the run is, not what it did.
            std::string text = e.text;
            if (!dataFolder.empty())
                for (std::size_t at = text.find(dataFolder); at != std::string::npos;
                     at = text.find(dataFolder, at))
                    text.replace(at, dataFolder.size(), "DATA");
            report.digest = fnv(fnv(report.digest, e.kind), text);
            if (e.kind == "scene.load") {
                ++report.visits[e.text];
                ++report.sceneChanges;
            } else if (e.kind == "log" && !isNarration(e.text)) {
                if (report.problems.size() < kProblemsKept)
                    report.problems.push_back(session->sceneName() + ", event " +
                                              std::to_string(report.events) + ": " + e.text);
                ++report.problemCount;
            }
        }
        if (events.size() > kLogKept) {
            log.clear();
            read = 0;
        }
    };

    if (!start())
        return report;
    // The first scene's load is where the run starts, not a change.
    readLog();
    --report.sceneChanges;
    for (; report.events < plan.events; ++report.events) {
        if (session->world().app().quitRequested()) {
            ++report.relaunches;
            if (!start())
                return report;
            readLog();
            --report.sceneChanges;  // a start, not a change
        }
        session->step(monkey.nextFrame(session->world()));
        session->world().render().paintOverlay();
        readLog();
        if (report.events + 1 == plan.earlyEvents)
            report.rssEarlyKb = residentKb();
    }
    report.rssEndKb = residentKb();
    return report;
}
