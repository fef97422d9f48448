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

struct DraggingFactory : bench::BusyRoom {
    DraggingFactory() : BusyRoom("RobotFactory") {}

    bool setUp() {
        if (!settled())
            return false;
        engine::World& w = room.world();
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
        room.moveFinger({grip.x + d, grip.y + 0.5f * d});
    }
};

BENCHMARK(bench::gameFrames<DraggingFactory>)
    ->Name("BM_RobotFactoryFrameDraggingAPart")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bench::drawnFrames<DraggingFactory>)
    ->Name("BM_RobotFactoryDrawDraggingAPart")
    ->Unit(benchmark::kMillisecond);

}  // namespace
