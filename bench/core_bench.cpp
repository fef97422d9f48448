// Drop resolution among 1,000 colliders and 50 areas, and frames of the
// playground and kitchen rooms while a prop is dragged across them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "characters/camera_controller.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "core/interactable.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "core/placing_object_data.h"
#include "core/sound_manager.h"
#include "game_types.h"
#include "persistence/persistence_types.h"
#include "platform/anim/tween_manager.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio_source.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"
#include "shell/shell_types.h"

namespace {

using namespace lantern;
using engine::Vec3;

std::shared_ptr<engine::Sprite> sprite(engine::Vec2 size) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "box";
    s->size = size;
    return s;
}

struct Room {
    engine::TypeRegistry types;
    engine::World world;
    // The rooms' savers look here for a save; there is none.
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("lantern-bench-core-" + std::to_string(::getpid()));

    Room() {
        resetGameClassWideState();
        // The kitchen as shipped carries its own activity's components, a
        // room saver and the way back: every game type is needed.
        engine::registerEngineTypes(types);
        registerGameTypes(types);
        world.setTypeRegistry(&types);
        world.app().setDataDirectory(data);
    }
    ~Room() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    engine::GameObject& boxed(const std::string& name, Vec3 at, engine::Vec2 size,
                              engine::Transform* parent = nullptr) {
        auto& o = world.createObject(name, parent);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider2D>().size = size;
        return o;
    }
    // Camera, background, dispatcher, drag controller, sounds.
    void controls(engine::Transform& background) {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<engine::Camera>().orthographicSize = 5;
        auto& control = world.createObject("Controller");
        control.setActive(false);
        control.addComponent<MainScript>().bgTransform = background;
        control.addComponent<ItemMover>().interactableLayer = engine::LayerMask{1} << 8;
        control.setActive(true);
        auto& sounds = world.createObject("Sounds");
        auto& fx = sounds.addComponent<engine::AudioSource>();
        sounds.addComponent<SoundManager>().effectSource = fx;
    }
    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput f;
        f.touches = std::move(touches);
        world.step(f);
    }
};

// 950 plain colliders and 50 areas of 3 points, spread over a 200 × 100 room;
// the prop may land on every area.
struct CrowdedRoom : Room {
    Interactable* prop = nullptr;
    std::vector<Vec3> areaCentres;

    CrowdedRoom() {
        auto& bg = world.createObject("Background");
        bg.addComponent<engine::SpriteRenderer>().sprite = sprite({200, 100});
        controls(bg.transform());
        boxed("Floor", {0, -49, 0}, {200, 1}).setTag("Ground");
        int plain = 0;
        for (int i = 0; plain < 949; ++i) {
            const float x = -98 + static_cast<float>(i % 40) * 5;
            const float y = -45 + static_cast<float>(i / 40) * 4;
            if (i % 20 == 7)
                continue;  // room for the areas
            boxed("Clutter", {x, y, 0}, {1.5f, 1.5f});
            ++plain;
        }
        auto& p = world.createObject("Cup");
        p.transform().setPosition({0, -48.5f, 0});
        p.addComponent<engine::SpriteRenderer>().sprite = sprite({1, 1});
        p.addComponent<engine::BoxCollider2D>();
        prop = &p.addComponent<Interactable>();
        for (int a = 0; a < 50; ++a) {
            const Vec3 c{-98 + static_cast<float>((a * 20 + 7) % 40) * 5,
                         -45 + static_cast<float>((a * 20 + 7) / 40) * 4 + 2, 0};
            auto& o = boxed("Area", c, {3, 1});
            for (int k = 0; k < 3; ++k)
                world.createObject("Point", &o.transform())
                    .transform()
                    .setPosition({c.x - 1 + static_cast<float>(k), c.y, 0});
            o.setActive(false);
            o.addComponent<PlacingObjectData>().isAutoGet = true;
            o.setActive(true);
            prop->arrayOfAreasToCollideWith.emplace_back(o.getComponent<engine::Collider2D>());
            areaCentres.push_back(c);
        }
        frame();
        world.events().clear();
    }
    // Killed tweens and log lines pile up between frames; a frame clears the
    // tweens away, as it does in play.
    void flush() {
        frame();
        world.events().clear();
    }
};

void flush(benchmark::State& state, CrowdedRoom& room) {
    state.PauseTiming();
    room.flush();
    state.ResumeTiming();
}

// Each iteration: the prop is let go over one of the areas (overlap phase)
// and lands on its nearest point; then it is put back. The room's colliders
// must be re-mirrored after every move, as after a real drag.
void BM_DropOntoAreaPoint(benchmark::State& state) {
    CrowdedRoom room;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3 c = room.areaCentres[i++ % room.areaCentres.size()];
        room.prop->gameObject().transform().setPosition({c.x + 0.3f, c.y, 0});
        room.prop->InteractedWith();
        room.world.tweens().killAll(room.prop->gameObject());
        room.prop->ResetMe();
        if ((i & 255) == 0)
            flush(state, room);
    }
    state.counters["colliders"] = static_cast<double>(room.world.physics().colliderCount());
}
BENCHMARK(BM_DropOntoAreaPoint);

// The same with the re-mirroring and the reset taken out of the timing: what
// drop resolution itself costs once the physics mirror is current. Arg 0:
// let go over an area (overlap phase); 1: in mid-air above it (ray phase).
void BM_DropMirrorCurrent(benchmark::State& state) {
    CrowdedRoom room;
    const bool fromAbove = state.range(0) == 1;
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        room.world.tweens().killAll(room.prop->gameObject());
        room.prop->ResetMe();
        const Vec3 c = room.areaCentres[i++ % room.areaCentres.size()];
        room.prop->gameObject().transform().setPosition(fromAbove ? Vec3{c.x + 2.2f, c.y + 1.6f, 0}
                                                                  : Vec3{c.x + 0.3f, c.y, 0});
        if ((i & 255) == 0)
            room.flush();
        room.world.physics().syncTransforms();
        state.ResumeTiming();
        room.prop->InteractedWith();
    }
}
BENCHMARK(BM_DropMirrorCurrent)->Arg(0)->Arg(1);

// Let go in mid-air above an area: the overlap finds nothing, the ray phase
// lands the prop.
void BM_DropFromAboveArea(benchmark::State& state) {
    CrowdedRoom room;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3 c = room.areaCentres[i++ % room.areaCentres.size()];
        room.prop->gameObject().transform().setPosition({c.x + 2.2f, c.y + 1.6f, 0});
        room.prop->InteractedWith();
        room.world.tweens().killAll(room.prop->gameObject());
        room.prop->ResetMe();
        if ((i & 255) == 0)
            flush(state, room);
    }
}
BENCHMARK(BM_DropFromAboveArea);

// A whole frame with a prop under the moving finger, in a room loaded from
// the content folder; `addInteraction` gives a bare room's props the
// interaction components. (The playroom's frame is in bench_characters.)
void dragFrames(benchmark::State& state, const std::string& scene, bool addInteraction,
                bool drawList = false) {
    Room room;
    engine::SceneManager& scenes = room.world.scenes();
    scenes.setContentDirectory(LANTERN_CONTENT_DIR);
    if (!scenes.loadNow(scene).empty() || !room.world.find("Background")) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    Vec3 grip;
    if (addInteraction) {
        room.controls(room.world.find("Background")->transform());
        for (auto* c : room.world.findObjectsOfType<engine::BoxCollider2D>())
            if (!c->gameObject().compareTag("Ground") &&
                c->gameObject().getComponent<engine::SpriteRenderer>())
                c->gameObject().addComponent<Interactable>();
    }
    room.frame();
    Interactable* held = nullptr;
    for (auto* p : room.world.findObjectsOfType<Interactable>())
        if (p->isAllowToDrag && !p->isInert()) {
            held = p;
            break;
        }
    if (!held) {
        state.SkipWithError("no draggable prop");
        return;
    }
    grip = held->gameObject().transform().position();
    const engine::Vec2 start = room.world.render().worldToScreen(grip);
    room.frame({{0, engine::TouchPhase::Began, start}});
    if (!ItemMover::selectedItem.get()) {
        state.SkipWithError("the prop was not picked up");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const float dx = static_cast<float>(n++ % 120) * 2;
        room.frame({{0, engine::TouchPhase::Moved, {start.x + dx, start.y + dx * 0.5f}}});
        if (drawList)
            benchmark::DoNotOptimize(room.world.render().buildDrawList());
        if ((n & 1023) == 0)
            room.world.events().clear();
    }
    state.counters["colliders"] = static_cast<double>(room.world.physics().colliderCount());
    // How far the held prop ended from where it was picked up (proves it moved).
    state.counters["dragged"] =
        static_cast<double>(engine::distance(held->gameObject().transform().position(), grip));
}

void BM_KitchenFrameWhileDragging(benchmark::State& state) {
    dragFrames(state, "Kitchen", false);
}
BENCHMARK(BM_KitchenFrameWhileDragging);

// The frame plus the draw list a backend builds from it.
void BM_KitchenFrameAndDrawListWhileDragging(benchmark::State& state) {
    dragFrames(state, "Kitchen", false, true);
}
BENCHMARK(BM_KitchenFrameAndDrawListWhileDragging);

// The frame in which a finger goes down, in the kitchen with `count` more
// copies of its cup (each with its areas) spread over the room: the drag
// controller, the camera and the UI each ask whether the finger is over a
// widget. Target: ≤ 50 µs at 1,000 props. The finger lifts in an untimed
// frame between.
void BM_TouchBeganFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Room room;
    engine::SceneManager& scenes = room.world.scenes();
    scenes.setContentDirectory(LANTERN_CONTENT_DIR);
    engine::GameObject* cup = nullptr;
    if (scenes.loadNow("Kitchen").empty())
        cup = room.world.find("Cup");
    if (!cup) {
        state.SkipWithError("cannot load the kitchen's cup");
        return;
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject& copy = room.world.instantiate(*cup);
        copy.transform().setPosition(
            {static_cast<float>(i % 40) * 0.5f - 10, static_cast<float>(i / 40) * 0.3f - 4, 0});
    }
    room.frame();
    room.frame();
    // Bare wall, away from every prop: what each press pays before anything
    // is picked up.
    const engine::Vec2 at{5, 5};
    for (auto _ : state) {
        room.frame({{0, engine::TouchPhase::Began, at}});
        state.PauseTiming();
        room.frame({{0, engine::TouchPhase::Ended, at}});
        room.world.events().clear();
        state.ResumeTiming();
    }
    state.counters["props"] = count;
    state.counters["colliders"] = static_cast<double>(room.world.physics().colliderCount());
}
BENCHMARK(BM_TouchBeganFrame)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
