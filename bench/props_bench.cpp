// A room full of props with behaviour of their own: 20 lockers (a shelf of
// ten props behind each door), 20 switches, 10 multi-state props, 5 digger
// arms (inverse-kinematics chains of three bones) and 5 dispensers of three
// copies, with a room saver listing all of it. Measured: a whole frame while
// one arm is dragged, one locker toggle, and the room's save and restore
// (real files, no fsync: that measures the disk, not the game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/camera_controller.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "core/hinge_machines_objects.h"
#include "core/interactable.h"
#include "core/item_mover.h"
#include "core/locker_object.h"
#include "core/main_script.h"
#include "core/object_generator.h"
#include "core/placing_object_data.h"
#include "core/sound_manager.h"
#include "core/state_changer_object.h"
#include "core/switcher_object.h"
#include "no_sync_file_system.h"
#include "persistence/nrbf/file_system.h"
#include "persistence/persistence_types.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/anim/ik_chain.h"
#include "platform/anim/particle_system.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio_source.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace {

namespace fs = std::filesystem;
using namespace lantern;
using engine::Vec3;

// Each call allocates a sprite of its own, so no two renderers share one. It carries just a name
// and a size, with no shapes; 0.4 × 0.4 matches the collider that prop() adds.
std::shared_ptr<engine::Sprite> look(const std::string& name, engine::Vec2 size = {0.4f, 0.4f}) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->size = size;
    return s;
}

// The constructor gives a benchmark a finished room. The world owns the objects; the pointers kept
// here are borrowed and die with it.
struct PropsRoom {
    // Declared before the world, which holds a pointer to it, because members are destroyed in
    // reverse order and the registry must outlive the world.
    engine::TypeRegistry types;
    engine::World world;
    bench::NoSyncFileSystem files;
    // The process id keeps two benchmark processes running at once out of each other's files.
    // Rooms within one process share the path, so they must live one after another.
    fs::path data =
        fs::temp_directory_path() / ("lantern-bench-props-" + std::to_string(::getpid()));
    // Null until build() creates the saver; the add functions below dereference it, so they can
    // run only after that.
    StateSaverAndLoader* saver = nullptr;
    std::vector<LockerObject*> lockers;
    std::vector<engine::GameObject*> buckets;

    // Order matters: the class-wide state left by an earlier room in this process is reset first,
    // the types are registered before the world gets the registry, and the scene is loaded before
    // build() fills the world.
    PropsRoom() {
        resetCoreClassWideState();
        resetCharacterClassWideState();
        resetPersistenceClassWideState();
        engine::registerEngineTypes(types);
        registerCoreTypes(types);
        registerCharacterTypes(types);
        registerPersistenceTypes(types);
        world.setTypeRegistry(&types);
        // An empty scene file of the room's name, so the saver knows its file.
        fs::create_directories(data / "content" / "scenes");
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before the scene is loaded from it.
        std::ofstream(data / "content" / "scenes" / "PropsRoom.json") << R"({"objects": []})";
        // Saves go to a sibling of the content directory under the same root, so the destructor
        // removes both with one call.
        world.app().setDataDirectory(data / "data");
        world.scenes().setContentDirectory(data / "content");
        (void)world.scenes().loadNow("PropsRoom");
        build();
        frame();
        frame();
    }
    // The error_code overload reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the process. The body runs before the members are destroyed,
    // so the world still exists here.
    ~PropsRoom() {
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    // An object built switched off, filled in, then switched on, as a scene
    // load does, so every component sees its fields when it is enabled.
    engine::GameObject& object(const std::string& name, Vec3 at, engine::Transform* parent,
                               const std::function<void(engine::GameObject&)>& fill = {}) {
        auto& o = world.createObject(name, parent);
        // Positions are world coordinates even for a child: addLocker passes the same point for a
        // shelf point and the cup under it.
        o.transform().setPosition(at);
        o.setActive(false);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = look(name);
        // An empty std::function tests false, and calling it would throw. The renderer is already
        // there, so fill may change it, and references to its other components stay with the
        // caller's code.
        if (fill)
            fill(o);
        o.setActive(true);
        return o;
    }
    Interactable& prop(const std::string& name, Vec3 at, engine::Transform* parent) {
        auto& o = object(name, at, parent, [](engine::GameObject& g) {
            g.addComponent<engine::BoxCollider2D>().size = {0.4f, 0.4f};
            g.addComponent<Interactable>();
        });
        return *o.getComponent<Interactable>();
    }

    // The background comes first because the main script takes its transform, and the saver comes
    // before the add functions because they append to its lists.
    void build() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<engine::Camera>().orthographicSize = 5;
        cam.addComponent<CameraController>();
        auto& bg = object("Background", {0, 0, 5}, nullptr);
        bg.getComponent<engine::SpriteRenderer>()->sprite = look("wall", {44, 10});
        object("Controller", {}, nullptr, [&](engine::GameObject& g) {
            g.addComponent<MainScript>().bgTransform = bg.transform();
            // A mask with bit 8 alone set, that is 256.
            g.addComponent<ItemMover>().interactableLayer = engine::LayerMask{1} << 8;
        });
        object("Sounds", {}, nullptr, [](engine::GameObject& g) {
            // Two components of one type sit on this object, so the references are kept from
            // creation; a lookup by type could not tell which is which.
            auto& fx = g.addComponent<engine::AudioSource>();
            auto& loop = g.addComponent<engine::AudioSource>();
            auto& sounds = g.addComponent<SoundManager>();
            sounds.effectSource = fx;
            sounds.loopSource = loop;
        });
        object("Ground", {0, -4.5f, 0}, nullptr, [](engine::GameObject& g) {
            g.setTag("Ground");
            g.addComponent<engine::BoxCollider2D>().size = {44, 1};
        });

        auto& saverObject = world.createObject("Saver");
        saver = &saverObject.addComponent<StateSaverAndLoader>();
        saver->fileSystem = &files;
        // Enters a prop in both saver lists, once for its state and once for its transform. It is
        // called for 20 × 10 cups and 5 × 3 fruits, 215 props in all.
        auto keep = [&](Interactable& p) {
            saver->arrayOfObjectStateToSave.emplace_back(p);
            saver->arrayOfAllObjects.emplace_back(p.transform());
        };

        for (int i = 0; i < 20; ++i)
            addLocker(i, keep);
        for (int j = 0; j < 20; ++j)
            addSwitch(j);
        for (int k = 0; k < 10; ++k)
            addStateChanger(k);
        for (int h = 0; h < 5; ++h)
            addArm(h);
        for (int d = 0; d < 5; ++d)
            addDispenser(d, keep);
    }

    // Locker i stands at x = -19 + 2i, so the row runs from -19 to 19. Its ten points are 0.2
    // apart, from x - 0.9 to x + 0.9, the width of the 1.8 unit shelf. The hierarchy is shelf,
    // point, cup, so switching the shelf off takes the cups with it.
    void addLocker(int i, const std::function<void(Interactable&)>& keep) {
        const float x = -19.0f + 2.0f * static_cast<float>(i);
        auto& shelf =
            object("Shelf " + std::to_string(i), {x, 2, 0}, nullptr, [](engine::GameObject& g) {
                g.addComponent<engine::BoxCollider2D>().size = {1.8f, 0.6f};
                g.addComponent<PlacingObjectData>().isAutoGet = true;
            });
        for (int p = 0; p < 10; ++p) {
            const Vec3 at{x - 0.9f + 0.2f * static_cast<float>(p), 2, 0};
            auto& point = world.createObject("Point", &shelf.transform());
            point.transform().setPosition(at);
            keep(prop("Cup", at, &point.transform()));
            // keep() lists the cup's transform but not its parent's, so the point is added here.
            saver->arrayOfAllObjects.emplace_back(point.transform());
        }
        // Points are collected when the shelf is enabled: enable it again.
        shelf.setActive(false);
        shelf.setActive(true);
        auto& door =
            object("Door " + std::to_string(i), {x, 2, -1}, nullptr, [&](engine::GameObject& g) {
                g.addComponent<engine::BoxCollider2D>().size = {1.9f, 1};
                auto& l = g.addComponent<LockerObject>();
                l.rotationAngleY = 70;
                // The door is not the shelf's parent; this reference is the link between them. It
                // is set inside fill, before the door is switched on.
                l.arrayOfAreaUnderConsidration.emplace_back(
                    shelf.getComponent<engine::Collider2D>());
            });
        lockers.push_back(door.getComponent<LockerObject>());
    }

    // Even switches get two plain objects to turn on, odd ones a particle system, ten of each
    // kind.
    void addSwitch(int j) {
        const float x = -19.0f + 2.0f * static_cast<float>(j);
        object("Switch " + std::to_string(j), {x, 0, 0}, nullptr, [&](engine::GameObject& g) {
            g.addComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
            auto& sw = g.addComponent<SwitcherObject>();
            if (j % 2 == 0) {
                for (int n = 0; n < 2; ++n)
                    sw.arrayOfToTurnOn.emplace_back(world.createObject("Light", &g.transform()));
            } else {
                sw.isParticleSystemBased = true;
                auto& ps = world.createObject("Spray", &g.transform())
                               .addComponent<engine::ParticleSystem>();
                ps.playOnAwake = false;
                sw.arrayOfParticleSystems.emplace_back(ps);
            }
            // The comparison is false for j = 1, 5, 9, 13 and 17 and true for the other fifteen.
            // Those five are odd, so they are all particle switches.
            sw.touchCount = j % 4 != 1;  // a few are on
            saver->arrayOfSwitcherObjects.emplace_back(sw);
        });
    }

    void addStateChanger(int k) {
        object("Toy " + std::to_string(k), {-19.0f + 4.0f * static_cast<float>(k), -1.5f, 0},
               nullptr, [&](engine::GameObject& g) {
                   g.addComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
                   auto& changer = g.addComponent<StateChangerObject>();
                   changer.isSpriteBased = true;
                   changer.arrayOfSpritesToChangeWith = {look("a"), look("b"), look("c")};
                   saver->arrayOfStateChangerObjects.emplace_back(changer);
               });
    }

    // Arm h starts at x = -16 + 8h. Each bone is the child of the one before, at x, x + 1.2 and x
    // + 2.4, with the tip at x + 3.6, so the arm lies straight and reaches 3.6 units. The target
    // starts exactly on the tip. Target and focus have no parent, so turning bones do not carry
    // them along.
    void addArm(int h) {
        const float x = -16.0f + 8.0f * static_cast<float>(h);
        auto& base = world.createObject("Arm " + std::to_string(h));
        base.transform().setPosition({x, -3, 0});
        engine::Transform* parent = &base.transform();
        std::vector<engine::Ref<engine::Transform>> bones;
        for (int b = 0; b < 3; ++b) {
            auto& bone = object("Bone", {x + 1.2f * static_cast<float>(b), -3, 0}, parent);
            bones.emplace_back(bone.transform());
            parent = &bone.transform();
        }
        auto& tip = world.createObject("Tip", parent);
        tip.transform().setPosition({x + 3.6f, -3, 0});
        auto& target = world.createObject("Target");
        target.transform().setPosition({x + 3.6f, -3, 0});
        auto& focus = world.createObject("Focus");
        focus.transform().setPosition({x + 3, -4, 0});
        // The bucket hangs under the tip and so follows the bones, while its hinge is given the
        // same target that the chain below aims at.
        auto& bucket =
            object("Bucket", {x + 3.6f, -3, 0}, &tip.transform(), [&](engine::GameObject& g) {
                g.addComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
                auto& hinge = g.addComponent<HingeMachinesObjects>();
                hinge.IK_CCD = target.transform();
                hinge.focusPoint = focus.transform();
            });
        auto& chain = base.addComponent<engine::IkChain>();
        // Listed from the base outwards, in parent to child order.
        chain.bones = bones;
        chain.tip = tip.transform();
        chain.target = target.transform();
        buckets.push_back(&bucket);
    }

    // The three copies are made first, because the box needs the full list before it is switched
    // on. They share one position, at z = 0.1 just behind the box as seen from the camera at z =
    // -10.
    void addDispenser(int d, const std::function<void(Interactable&)>& keep) {
        const float x = -17.0f + 8.0f * static_cast<float>(d);
        auto& spot = world.createObject("Spot");
        spot.transform().setPosition({x + 1, -4, 0});
        std::vector<engine::Ref<engine::GameObject>> copies;
        for (int c = 0; c < 3; ++c) {
            Interactable& copy = prop("Fruit", {x, -3.9f, 0.1f}, nullptr);
            keep(copy);
            copies.emplace_back(copy.gameObject());
        }
        object("Box " + std::to_string(d), {x, -3.9f, 0}, nullptr, [&](engine::GameObject& g) {
            g.addComponent<engine::BoxCollider2D>().size = {1, 0.6f};
            auto& gen = g.addComponent<ObjectGenerator>();
            gen.arrayOfObjectsHolding = copies;
            gen.isObjectToHideAutoAtStart = true;
            gen.instantiationPoint = spot.transform();
            saver->arrayOfGeneratorsObjects.emplace_back(gen);
        });
    }

    // Called without arguments it steps a frame with no finger down.
    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput f;
        f.touches = std::move(touches);
        world.step(f);
    }
    engine::Vec2 screenOf(Vec3 p) { return world.render().worldToScreen(p); }
};

// Arm 2 has its base at (0, -3), so the grip is (3.6, -3). The finger jumps between (3, -2.2) and
// (2.4, -2.8), about 3.1 and 2.4 units from the base and thus within the reach of 3.6. Alternating
// makes each measured frame a real move, since no touch repeats the last position.
void BM_PropsRoomFrameDraggingAnArm(benchmark::State& state) {
    PropsRoom room;
    engine::GameObject& bucket = *room.buckets[2];
    // A copy, taken before the touch, so both finger positions stay fixed while the bucket moves.
    const Vec3 grip = bucket.transform().position();
    // Finger 0 goes down untimed; the moves in the loop must use the same id to continue this
    // touch.
    room.frame({{0, engine::TouchPhase::Began, room.screenOf(grip)}});
    const engine::Vec2 near = room.screenOf(grip + Vec3{-0.6f, 0.8f, 0});
    const engine::Vec2 far = room.screenOf(grip + Vec3{-1.2f, 0.2f, 0});
    bool toggle = false;
    for (auto _ : state) {
        room.frame({{0, engine::TouchPhase::Moved, toggle ? near : far}});
        toggle = !toggle;
    }
    state.counters["lockers"] = static_cast<double>(room.lockers.size());
}
BENCHMARK(BM_PropsRoomFrameDraggingAnArm);

// One tap's worth of work on a locker holding ten props: closing locks them at
// once; opening starts the turn. Every 64 toggles a frame, outside the
// measurement, lets the finished turns go.
void BM_LockerToggle(benchmark::State& state) {
    PropsRoom room;
    LockerObject& locker = *room.lockers[5];
    bool open = true;
    int sinceFrame = 0;
    for (auto _ : state) {
        // Opening and closing cost different amounts, so the reported time is the average of the
        // two.
        locker.CurrentState(open ? lockerState::open : lockerState::close);
        open = !open;
        // 64 is even, so a batch holds 32 openings and 32 closings and the untimed frame comes
        // after a closing. Pausing once per batch also keeps the timer's own cost out of most
        // passes.
        if (++sinceFrame == 64) {
            state.PauseTiming();
            room.frame();
            sinceFrame = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LockerToggle);

// The contents walk alone: ten props made undraggable and the shelf switched off.
void BM_LockerLockObjects(benchmark::State& state) {
    PropsRoom room;
    LockerObject& locker = *room.lockers[5];
    // Nothing unlocks the contents between passes, so from the second pass on this measures the
    // walk over props already locked.
    for (auto _ : state)
        locker.LockObjects();
}
BENCHMARK(BM_LockerLockObjects);

void BM_PropsRoomSave(benchmark::State& state) {
    PropsRoom room;
    room.saver->SaveTheState();  // the first save has no previous file to keep
    for (auto _ : state) {
        // SkipWithError does not leave the loop body; the rest of the pass still runs.
        if (!room.saver->SaveTheState())
            state.SkipWithError("the save failed");
        // Without this the event list would grow with the number of iterations. The clearing is
        // part of the measured time.
        room.world.events().clear();  // the log lines of each save
    }
    // 215 as built: 200 cups and 15 fruits.
    state.counters["props"] = static_cast<double>(room.saver->arrayOfObjectStateToSave.size());
}
BENCHMARK(BM_PropsRoomSave);

// The save, then the restore as coming back runs it after its second: the
// file read back, parent links, counters with their replayed presses, the
// props, the area refresh. The restore routine is stepped by hand past its
// wait so that no frames are measured with it.
void BM_PropsRoomSaveAndRestore(benchmark::State& state) {
    // The time covers both halves; BM_PropsRoomSave gives the share of the save.
    PropsRoom room;
    room.saver->SaveTheState();
    for (auto _ : state) {
        if (!room.saver->SaveTheState())
            state.SkipWithError("the save failed");
        room.world.events().clear();
        // release() hands over the bare coroutine handle, so this loop must destroy it, once per
        // pass.
        auto routine = room.saver->LoadTheState().release();
        routine.resume();  // up to the one-second wait
        // The two resumes match the routine's single wait before the restore. Another wait ahead
        // of it would need another resume, or the restore would go unmeasured.
        routine.resume();  // the restore itself
        // Destroying is valid only while the coroutine is suspended, so the routine has to be
        // stopped at a suspension point after the second resume.
        routine.destroy();
    }
}
BENCHMARK(BM_PropsRoomSaveAndRestore);

}  // namespace
