// What the tween and animation steps cost a frame with many of them running.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween_manager.h"
#include "platform/scene/world.h"

namespace {

// The world and its n tweens are built before the timed loop, so the figure covers stepping alone
// and leaves out creation.
void BM_TweenStep(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& o = world.createObject("prop");
        world.tweens()
            .move(o.transform(), {5, 5, 0}, 1)
            .setLoops(-1)
            .setEase(engine::Ease::OutBack);
    }
    for (auto _ : state)
        world.tweens().step(1.0f / 60);
    // Counting n items an iteration gives a rate per tween, so the runs with 100, 1000 and 10000
    // can be compared.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenStep)->Arg(100)->Arg(1000)->Arg(10000);

// Making and finishing short tweens, as drops and glides do.
void BM_TweenChurn(benchmark::State& state) {
    engine::World world;
    auto& o = world.createObject("prop");
    for (auto _ : state) {
        // Creation belongs to the timed part here: 100 tweens of zero length are made on one
        // shared transform, and the single step after them is already past their end.
        for (int i = 0; i < 100; ++i)
            world.tweens().move(o.transform(), {1, 0, 0}, 0);
        world.tweens().step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TweenChurn);

void BM_AnimatorStep(benchmark::State& state) {
    engine::World world;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "idle";
    clip->loop = true;
    // Both tracks go from 1 to 2 and back to 1 within a second; equal first and last keys let the
    // loop restart without a jump.
    for (auto p :
         {engine::AnimationTrack::Property::Position, engine::AnimationTrack::Property::Scale}) {
        engine::AnimationTrack t;
        t.property = p;
        t.keys = {{0, {1, 1, 1, 1}}, {0.5f, {2, 2, 2, 1}}, {1, {1, 1, 1, 1}}};
        clip->tracks.push_back(t);
    }
    const int n = static_cast<int>(state.range(0));
    // The animators share the one clip through its shared_ptr, so a larger n adds animators, not
    // clip data.
    for (int i = 0; i < n; ++i) {
        auto& a = world.createObject("prop").addComponent<engine::Animator>();
        a.clips = {clip};
        a.play("idle");
    }
    for (auto _ : state)
        world.animation().step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorStep)->Arg(100)->Arg(1000);

}  // namespace
