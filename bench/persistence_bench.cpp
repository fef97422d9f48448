// The room saver's SaveTheState on a room of 500 saved props (two sprites
// each, half of them resting on points) with 600 listed transforms. It runs in
// the frame of a door press, so it must stay far below a frame: the budget is
// 1 ms for the whole save, the file write included. fsync is left out: it
// measures the disk, not the game, and varies by orders of magnitude.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/core_types.h"
#include "core/interactable.h"
#include "no_sync_file_system.h"
#include "persistence/nrbf/file_system.h"
#include "persistence/nrbf/save_file_store.h"
#include "persistence/persistence_types.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/app/app_services.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace {

namespace fs = std::filesystem;
using namespace lantern;

struct Room {
    engine::TypeRegistry types;
    engine::World world;
    fs::path root;
    bench::NoSyncFileSystem files;
    StateSaverAndLoader* saver = nullptr;

    Room() {
        engine::registerEngineTypes(types);
        registerCoreTypes(types);
        registerPersistenceTypes(types);
        world.setTypeRegistry(&types);
        root = fs::temp_directory_path() / ("lantern-saver-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "content" / "scenes");
        std::ofstream(root / "content" / "scenes" / "Kitchen.json") << R"({"objects": []})";
        world.app().setDataDirectory(root / "data");
        world.scenes().setContentDirectory(root / "content");
        (void)world.scenes().loadNow("Kitchen");

        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>();
        std::vector<engine::Ref<Interactable>> props;
        std::vector<engine::Ref<engine::Transform>> all;
        for (int a = 0; a < 100; ++a) {
            auto& area = world.createObject("Area " + std::to_string(a));
            area.transform().setPosition({float(a % 10) * 3, float(a / 10), 0});
            all.emplace_back(area.transform());
        }
        for (int i = 0; i < 500; ++i) {
            engine::Transform* parent =
                i % 2 ? &all[static_cast<std::size_t>(i % 100)]->gameObject().transform() : nullptr;
            auto& o = world.createObject("Prop " + std::to_string(i), parent);
            o.transform().setLocalPosition({float(i % 25) * 0.7f, float(i / 25) * 0.3f, 0});
            o.addComponent<engine::SpriteRenderer>().sortingOrder = i;
            auto& detail = world.createObject("Detail", &o.transform());
            detail.addComponent<engine::SpriteRenderer>().sortingOrder = i + 1;
            props.emplace_back(&o.addComponent<Interactable>());
            all.emplace_back(o.transform());
        }
        auto& s = world.createObject("Saver").addComponent<StateSaverAndLoader>();
        s.arrayOfObjectStateToSave = props;
        s.arrayOfAllObjects = all;
        s.fileSystem = &files;
        saver = &s;
        engine::FrameInput f;
        f.deltaTime = 1.0f / 60.0f;
        world.step(f);
    }
    ~Room() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_SaveTheState500(benchmark::State& state) {
    Room room;
    room.saver->SaveTheState();  // the first save has no previous file to keep
    for (auto _ : state) {
        bool ok = room.saver->SaveTheState();
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("save failed");
        room.world.events().clear();  // the two log lines per save
    }
}
BENCHMARK(BM_SaveTheState500)->Unit(benchmark::kMicrosecond);

// The store's share of it: encoding, the read-back check, keeping the previous
// save as backup and the renames, for the same record.
void BM_StoreSaveOf500(benchmark::State& state) {
    Room room;
    room.saver->SaveTheState();
    const auto record = save::SaveFileStore(room.root / "data", {}).load("Kitchen");
    save::SaveFileStore store(room.root / "data", {}, room.files);
    for (auto _ : state) {
        bool ok = store.save("Kitchen", *record).ok();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_StoreSaveOf500)->Unit(benchmark::kMicrosecond);

}  // namespace
