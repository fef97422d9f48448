// The robot factory while the blue robot's arms (a part of two sprites) are
// dragged about beside the stand: one frame's game logic, and the same frame
// drawn by the software renderer.
#include "activities/robots/robot_drag.h"
#include "activities/robots/robot_factory.h"
#include "activity_bench_room.h"
#include "platform/render/camera.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;

struct DraggingFactory {
    bench::ActivityRoom room{"RobotFactory"};
    Vec2 grip;
    int n = 0;

    bool setUp() {
        if (!room.ok())
            return false;
        engine::World& w = room.world();
        room.frames(80);
        engine::Camera* camera = w.render().mainCamera();
        auto* factory =
            camera ? camera->gameObject().getComponent<lantern::RobotFactory>() : nullptr;
        if (!factory)
            return false;
        factory->selection(0);
        room.frames(5);
        engine::GameObject* arms = w.find("Blue Arms");
        if (!arms)
            return false;
        grip = room.screenOf(arms->transform().position());
        room.frame({{0, TouchPhase::Began, grip}});
        room.frame({{0, TouchPhase::Moved, grip}});
        return arms->getComponent<lantern::RobotDrag>() != nullptr;
    }
    void step() {
        const float d = static_cast<float>(n++ % 100);
        room.frame({{0, TouchPhase::Moved, {grip.x + d, grip.y + 0.5f * d}}});
        if ((n & 1023) == 0)
            room.world().events().clear();
    }
};

void BM_RobotFactoryFrameDraggingAPart(benchmark::State& state) {
    DraggingFactory f;
    if (!f.setUp()) {
        state.SkipWithError("the robot factory is not as expected");
        return;
    }
    for (auto _ : state)
        f.step();
}
BENCHMARK(BM_RobotFactoryFrameDraggingAPart)->Unit(benchmark::kMicrosecond);

void BM_RobotFactoryDrawDraggingAPart(benchmark::State& state) {
    DraggingFactory f;
    if (!f.setUp()) {
        state.SkipWithError("the robot factory is not as expected");
        return;
    }
    f.room.drawEachFrame(state, [&] { f.step(); });
}
BENCHMARK(BM_RobotFactoryDrawDraggingAPart)->Unit(benchmark::kMillisecond);

}  // namespace
