// The dining room at its busiest: the juice stream pouring into the cup under
// the spout (a fruit kept in the press), the girl in the room holding a cup
// at her drinking spot, and a third cup dragged by the finger. One frame's
// game logic, and the same frame drawn by the software renderer.
#include "activity_bench_room.h"
#include "core/item_mover.h"
#include "platform/anim/particle_system.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

struct PouringRoom : bench::BusyRoom {
    PouringRoom() : BusyRoom("DiningRoom") {}

    bool setUp() {
        if (!settled())
            return false;
        engine::World& w = room.world();
        engine::GameObject* cup1 = w.find("Cup 1");
        engine::GameObject* cup2 = w.find("Cup 2");
        engine::GameObject* cup3 = w.find("Cup 3");
        engine::GameObject* orange = w.find("Orange 2");
        engine::GameObject* girl = w.findPath("Main Camera/Character Shelf/Point 1/Girl");
        engine::GameObject* spout = w.findPath("Juicer/JuiceCupPlacing/Cup Spot");
        engine::GameObject* press = w.findPath("Juicer/Hopper/Juice Child");
        if (!cup1 || !cup2 || !cup3 || !orange || !girl || !spout || !press)
            return false;
        cup1->transform().setParent(&spout->transform(), false);
        orange->transform().setParent(&press->transform(), false);
        girl->transform().setParent(nullptr, true);
        girl->transform().setPosition({2.6f, -4.1f, 0});
        girl->transform().setLocalScale({1, 1, 1});
        if (engine::GameObject* hold = w.findPath("Girl/Left Hand/Hold"))
            cup2->transform().setParent(&hold->transform(), false);
        room.frames(30);
        grip = room.screenOf(cup3->transform().position() + Vec3{0, 0.3f, 0});
        room.frame({{0, TouchPhase::Began, grip}});
        auto* stream = w.find("Juice Particles")->getComponent<engine::ParticleSystem>();
        return stream && stream->isEmitting() && lantern::ItemMover::selectedItem.get() == cup3;
    }
    void step() {
        const float d = static_cast<float>(n++ % 120);
        room.moveFinger({grip.x - 2 * d, grip.y - d});
    }
};

BENCHMARK(bench::gameFrames<PouringRoom>)
    ->Name("BM_DiningFrameWhilePouring")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bench::drawnFrames<PouringRoom>)
    ->Name("BM_DiningDrawWhilePouring")
    ->Unit(benchmark::kMillisecond);

}  // namespace
