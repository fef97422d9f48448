// Rooms for the saver tests, built in code: a scene entered by name (an empty
// scene file, so the scene manager knows the room's name), a camera, a
// background whose height sets the room's height (8 units: half is 4), props,
// and stand-ins for the lockers, switches, multi-state props, dispensers and
// the shelf. Frames are 1/64 s, so 64 frames are exactly one second.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/interactable.h"
#include "core/main_script.h"
#include "core/savable.h"
#include "persistence/nrbf/file_system.h"
#include "persistence/nrbf/save_file_store.h"
#include "persistence/persistence_types.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/app/app_services.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern::testing {

namespace fs = std::filesystem;

// Each press flips touchCount, so two presses bring back the starting state; presses still tells
// that pair apart from no press at all.
struct FakeSwitcher : SavableSwitcher {
    int presses = 0;
    void Press() override {
        ++presses;
        touchCount = !touchCount;
    }
};

// Counts up without wrapping: with touchCount at 2, one press makes it 3.
struct FakeStateChanger : SavableStateChanger {
    int presses = 0;
    void Press() override {
        ++presses;
        ++touchCount;
    }
};

struct FakeGenerator : SavableGenerator {};

// Locks like a locker does: what it holds can no longer be dragged.
struct FakeLocker : SavableLocker {
    // The test fills this list by hand. LockObjects dereferences each entry without a check, so
    // the props in it must still exist when the locker is locked.
    std::vector<engine::Ref<Interactable>> contents;
    int locks = 0;
    void LockObjects() override {
        ++locks;
        for (auto& c : contents)
            c->isAllowToDrag = false;
    }
};

// Closing stops the standing props from being dragged, just as locking does for a locker; closes
// records how often it was asked to.
struct FakeShelf : SavableShelf {
    std::vector<engine::Ref<Interactable>> standing;
    int closes = 0;
    void ClosePanel() override {
        ++closes;
        for (auto& c : standing)
            c->isAllowToDrag = false;
    }
};

// Real files, except that creating one fails while `failWrites` is set, reads
// of the save fail while `readError` is set, and looking at a path fails while
// `probeError` is set.
class FailingFileSystem final : public save::FileSystem {
  public:
    // Acts in createUnique alone, so a save fails before a new file exists and the old one has not
    // been touched.
    bool failWrites = false;
    // Unset means real reads. A set text comes back behind "injected: ", so tests can find exactly
    // this failure in the log.
    std::optional<std::string> readError;
    std::optional<std::string> probeError;

    save::Probe probe(const fs::path& p) override {
        // Answers Unknown with a reason, which is different from saying that nothing is there.
        if (probeError)
            return {save::Entry::Unknown, "injected: " + *probeError};
        return real_.probe(p);
    }
    save::ReadResult read(const fs::path& p, std::size_t max, std::vector<uint8_t>& out) override {
        // Returns before the real read, so out stays as the caller passed it.
        if (readError)
            return {save::ReadResult::Failed, "injected: " + *readError};
        return real_.read(p, max, out);
    }
    save::Status createUnique(const fs::path& near, std::unique_ptr<save::WritableFile>& out,
                              fs::path& created) override {
        if (failWrites)
            return save::Status::failure("injected: no space left on device");
        return real_.createUnique(near, out, created);
    }
    save::Status link(const fs::path& from, const fs::path& to) override {
        return real_.link(from, to);
    }
    save::Status rename(const fs::path& from, const fs::path& to) override {
        return real_.rename(from, to);
    }
    save::Status remove(const fs::path& p) override { return real_.remove(p); }
    save::Status syncDirectory(const fs::path& d) override { return real_.syncDirectory(d); }
    save::LockOutcome lock(const fs::path& f, std::unique_ptr<save::HeldLock>& out,
                           std::string& error) override {
        return real_.lock(f, out, error);
    }

  private:
    save::PosixFileSystem real_;
};

class SaverTest : public ::testing::Test {
  protected:
    // A power of two, so 1/64 and its sums up to one second are exact in a float; 1/60 would be
    // rounded.
    static constexpr float kDt = 1.0f / 64.0f;
    static constexpr int kOneSecond = 64;

    // Class-wide state outlives a single test in the same process, so it is reset before the room
    // is built. The scratch folder then gets its own content and data directories, and the world
    // is pointed at both.
    SaverTest() {
        resetCoreClassWideState();
        resetPersistenceClassWideState();
        engine::registerEngineTypes(types);
        registerCoreTypes(types);
        registerPersistenceTypes(types);
        world.setTypeRegistry(&types);

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterised tests have a slash in their names, which would otherwise turn the folder
        // name into nested folders.
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The process id and test name keep tests that run side by side out of each other's files.
        // Whatever an earlier run left under the same name is removed first.
        root = fs::temp_directory_path() /
               ("lantern-saver-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root);
        fs::create_directories(root / "content" / "scenes");
        fs::create_directories(root / "data");
        world.app().setDataDirectory(root / "data");
        world.scenes().setContentDirectory(root / "content");
    }
    ~SaverTest() override {
        // The error_code overload reports a failed removal without throwing, as a destructor must
        // not throw.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Loads an empty scene of that name (leaving whatever room was there)
    // and builds the camera and background every room has.
    void enter(const std::string& scene = "Kitchen") {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // loadNow reads the file.
        std::ofstream(root / "content" / "scenes" / (scene + ".json")) << R"({"objects": []})";
        // A failed assertion returns from enter only; the calling test carries on without a new
        // camera and background.
        ASSERT_TRUE(world.scenes().loadNow(scene).empty());
        cameraObject = &object("Main Camera", {0, 0, -10});
        cameraObject->setTag("MainCamera");
        cameraObject->addComponent<engine::Camera>();
        auto& bg = object("Background", {0, 0, 5});
        sprite(bg, 0).sprite = box({24, 8});
        // Switched off while MainScript is added, so that bgTransform is already set when the
        // object becomes active.
        bg.setActive(false);
        bg.addComponent<MainScript>().bgTransform = bg.transform();
        bg.setActive(true);
    }

    static std::shared_ptr<engine::Sprite> box(engine::Vec2 size) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "box";
        s->size = size;
        return s;
    }

    // The position is set after parenting and is in world space. A cup at (-4, 1.5, 0.25) under a
    // shelf at (-4, 1, 0) gets the local position (0, 0.5, 0.25). Leaving out the position puts a
    // child at the world origin, not at its parent.
    engine::GameObject& object(const std::string& name, engine::Vec3 at = {},
                               engine::Transform* parent = nullptr) {
        auto& o = world.createObject(name, parent);
        o.transform().setPosition(at);
        return o;
    }
    engine::SpriteRenderer& sprite(engine::GameObject& o, int order,
                                   const std::string& layer = "Default") {
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = box({1, 1});
        r.sortingOrder = order;
        r.sortingLayerName = layer;
        return r;
    }
    // The renderer is added first, so it is already on the object when Interactable arrives.
    Interactable& prop(const std::string& name, engine::Vec3 at, int order = 0,
                       engine::Transform* parent = nullptr) {
        auto& o = object(name, at, parent);
        sprite(o, order);
        return o.addComponent<Interactable>();
    }
    // The lists are still empty here; the caller fills them through the returned reference.
    StateSaverAndLoader& addSaver() {
        saver = &object("Saver").addComponent<StateSaverAndLoader>();
        return *saver;
    }

    void frame() {
        engine::FrameInput f;
        f.deltaTime = kDt;
        world.step(f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    fs::path dataDir() const { return root / "data"; }
    // Built anew on each call and apart from the saver, so saved and writeSave work on the real
    // files even while the saver has a failing file system.
    save::SaveFileStore store() { return save::SaveFileStore(dataDir(), {}); }
    save::LoadResult saved(const std::string& scene = "Kitchen") { return store().load(scene); }
    // A save written as if by an earlier visit.
    void writeSave(const save::MyLevelData& d, const std::string& scene = "Kitchen") {
        save::Status s = store().save(scene, d);
        ASSERT_TRUE(s.ok()) << s.error();
    }
    std::vector<std::string> logs() {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }
    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<char> bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Declared before world, which keeps a pointer to it, so it is destroyed after world.
    engine::TypeRegistry types;
    engine::World world;
    fs::path root;
    engine::GameObject* cameraObject = nullptr;
    // Set by addSaver only: entering another room leaves it pointing at the previous saver until
    // addSaver runs again.
    StateSaverAndLoader* saver = nullptr;
};

}  // namespace lantern::testing
