// The characters' work per frame at the playroom's scale and beyond: the
// shelf's open and close with 12 characters on it (the frame of the press,
// and a frame while it slides), one character dropped on the floor among 20
// that stand close together (drop resolution and neighbour sorting), and a
// frame of the playroom while the cup or a character is dragged.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "game_types.h"
#include "persistence/persistence_types.h"
#include "platform/anim/tween_manager.h"
#include "platform/app/app_services.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"

namespace {

using namespace engine;
using lantern::CharacterBarController;
using lantern::CharacterManager;

std::shared_ptr<Sprite> look(Vec2 size) {
    auto s = std::make_shared<Sprite>();
    s->name = "look";
    s->size = size;
    return s;
}

// A room like the playroom: camera, background, dispatcher, drag controller,
// a floor; characters built like the rigs (20 bones, 12 parts, hands).
struct Room {
    // Class-wide state outlives a room, so it is reset before anything is built; otherwise a
    // second benchmark in the same process would start with what the first one left behind.
    Room() {
        lantern::resetCoreClassWideState();
        lantern::resetCharacterClassWideState();
        registerEngineTypes(types);
        lantern::registerCoreTypes(types);
        lantern::registerCharacterTypes(types);
        world.setTypeRegistry(&types);
        camera = &world.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>().setAspect(1.5f);
        auto& bg = world.createObject("Background");
        bg.addComponent<SpriteRenderer>().setSprite(look({15, 10}));
        auto& control = world.createObject("Controller");
        // Held inactive until both components have their fields, so that activation finds the
        // background and the layer mask already set.
        control.setActive(false);
        control.addComponent<lantern::MainScript>().bgTransform = bg.transform();
        control.addComponent<lantern::ItemMover>().interactableLayer = 1u << 8;
        control.setActive(true);
        auto& floor = world.createObject("Ground");
        floor.setTag("Ground");
        // The box is 0.6 high around y = -3.2, so the floor's upper edge lies at -2.9.
        floor.transform().setPosition({0, -3.2f, 0});
        floor.addComponent<BoxCollider2D>().size = {200, 0.6f};
    }

    // Builds the whole rig under an inactive root and activates it last, once the parts and
    // `AutoGetParts` are in place. `at` is a world position even when a parent is given. The world
    // owns the object; the caller only gets a reference.
    CharacterManager& character(const std::string& name, Vec3 at, Transform* parent = nullptr) {
        auto& root = world.createObject(name, parent);
        root.transform().setPosition(at);
        root.setTag("Character");
        root.setActive(false);
        root.addComponent<BoxCollider2D>().size = {0.8f, 2};
        // A skeleton as deep and as big as the playroom's rigs.
        Transform* bone = &root.transform();
        // Every fifth bone starts again from the root and the others hang from the one before,
        // which gives four chains of five: bones 0 to 4, 5 to 9 and so on.
        for (int i = 0; i < 20; ++i)
            bone = &world.createObject("Bone", i % 5 == 0 ? &root.transform() : bone).transform();
        auto& meshes = world.createObject("SpriteMeshes", &root.transform());
        for (int i = 0; i < 12; ++i) {
            auto& part = world.createObject("Part", &meshes.transform());
            auto& m = part.addComponent<SkinnedSpriteMesh>();
            m.sprite = look({0.3f, 0.3f});
            // Orders run from 0 to 6 and then repeat, so parts 7 to 11 tie with parts 0 to 4 and
            // the sort has equal keys to deal with.
            m.sortingOrder = i % 7;
        }
        for (const char* side : {"LeftArm_3", "RightArm_3"}) {
            // This `bone` hides the outer one: both arms hang straight from the root, not from the
            // end of the last chain.
            auto& bone = world.createObject(side, &root.transform());
            auto& hand = world.createObject("Hand", &bone.transform());
            world.createObject("Hold", &hand.transform());
        }
        auto& c = root.addComponent<CharacterManager>();
        c.AutoGetParts = true;
        c.originalScale = {1, 1, 1};
        root.setActive(true);
        return c;
    }
    // The default step is one ordinary frame; callers pass 1 to let a whole second of game time go
    // by in a single step.
    void frame(float dt = 1.0f / 60) {
        FrameInput f;
        f.deltaTime = dt;
        world.step(f);
    }

    // Declared before `world`, which keeps a pointer to it: members are destroyed in reverse
    // order, so the registry outlives the world.
    TypeRegistry types;
    World world;
    GameObject* camera = nullptr;
};

// Argument 0 times the open and close calls alone, argument 1 a single frame after opening.
void BM_ShelfOpenAndCloseWithTwelveCharacters(benchmark::State& state) {
    Room room;
    auto& canvas = room.world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& button = room.world.createObject("Shelf Button", &canvas.transform());
    button.addComponent<Button>();
    auto& shelfObject = room.world.createObject("Shelf", &room.camera->transform());
    shelfObject.setActive(false);
    shelfObject.addComponent<SpriteRenderer>().setSprite(look({30, 2.2f}));
    for (int i = 0; i < 12; ++i) {
        auto& point = room.world.createObject("Point", &shelfObject.transform());
        // The points run from -13.2 to 13.2 in steps of 2.4, centred on the shelf and inside its
        // width of 30.
        point.transform().setLocalPosition({-13.2f + 2.4f * i, -0.8f, 0});
        room.character("Character", point.transform().position(), &point.transform());
    }
    // Added after the points and their characters exist, and switched on only when its fields are
    // set, so that collecting the standing points has something to find.
    auto& shelf = shelfObject.addComponent<CharacterBarController>();
    shelf.isAutoGetStandingPoints = true;
    shelf.characterPanelTransform = button.transform();
    shelfObject.setActive(true);
    room.frame();
    room.frame(1);  // closed
    const bool sliding = state.range(0) != 0;
    for (auto _ : state) {
        if (sliding) {
            // A frame of the slide: 12 scale tweens and the three slides.
            state.PauseTiming();
            shelf.OpenPanel();
            state.ResumeTiming();
            room.frame();
        } else {
            // No frame runs between the two calls, so this measures what the calls themselves do,
            // for both directions together, and none of the sliding.
            shelf.OpenPanel();
            shelf.ClosePanel();
        }
        // A second of game time passes off the clock, so that tweens started in this iteration do
        // not pile up in the following ones.
        state.PauseTiming();
        room.frame(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShelfOpenAndCloseWithTwelveCharacters)->ArgName("sliding")->Arg(0)->Arg(1);

void BM_CharacterDropAmongTwentyNeighbours(benchmark::State& state) {
    Room room;
    std::vector<CharacterManager*> crowd;
    for (int i = 0; i < 20; ++i) {
        // The crowd stands 0.2 apart from x = -2.0 to 1.8. With colliders 3 wide, two overlap when
        // their centres are less than 3 apart, so number 10, at x = 0, overlaps all 19 others.
        crowd.push_back(&room.character("Character", {-2.0f + 0.2f * i, -3.2f, 0}));
        // Wide enough that the neighbours' colliders reach the dropped one.
        crowd.back()->gameObject().getComponent<BoxCollider2D>()->size = {3, 2};
    }
    // One frame before the clock starts keeps the characters' first-frame work out of the
    // measurement.
    room.frame();
    CharacterManager& dropped = *crowd[10];
    int drops = 0;
    for (auto _ : state) {
        // Put back just above its place before each drop, so that every iteration starts from the
        // same height; this move is part of the measured time.
        dropped.transform().setPosition({0, -3.1f, 0});
        dropped.InteractedWith();
        // The loop steps no frame, so nothing else would clear away what the drops leave. Once
        // every 256 drops the tweens and events are emptied with the clock stopped.
        if ((++drops & 255) == 0) {
            state.PauseTiming();
            room.world.tweens().killAll(dropped.gameObject());
            room.world.events().clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CharacterDropAmongTwentyNeighbours);

// `character`: the girl, taken off the opened shelf (every part of her is
// skinned again each frame as she moves); otherwise the cup.
void BM_PlayroomFrameWhileDragging(benchmark::State& state) {
    const bool character = state.range(0) != 0;
    // The shelf's `instance` and the mover's `selectedItem` are static, so values from an earlier
    // run must be gone before the scene loads.
    resetGameClassWideState();
    TypeRegistry types;
    // The playroom as shipped carries components of several places.
    registerEngineTypes(types);
    registerGameTypes(types);
    World world;
    world.setTypeRegistry(&types);
    const auto data = std::filesystem::temp_directory_path() / "lantern-bench-playroom";
    world.app().setDataDirectory(data);
    world.scenes().setContentDirectory(LANTERN_CONTENT_DIR);
    if (!world.scenes().loadNow("Playground").empty()) {
        state.SkipWithError("cannot load Playground");
        return;
    }
    // Without an argument the frame has no finger down. The time step is left at the default of
    // `FrameInput`.
    auto frame = [&](std::vector<Touch> touches = {}) {
        FrameInput f;
        f.touches = std::move(touches);
        world.step(f);
    };
    // The scene's opening frames run untimed, so that the drag starts in a settled room.
    for (int i = 0; i < 80; ++i)
        frame();
    if (character) {
        CharacterBarController::instance->OpenPanel();
        // The shelf gets 60 frames to slide out before the girl's position is read; a grip taken
        // earlier would miss her once she had moved on.
        for (int i = 0; i < 60; ++i)
            frame();
    }
    GameObject* held = world.find(character ? "Girl" : "Cup");
    // The collider's centre is used because an object's own position may lie at its edge or
    // outside it, where a touch would not pick it up.
    const Vec3 grip = held->getComponent<Collider2D>()->bounds().center;
    const Vec2 start = world.render().worldToScreen(grip);
    frame({{0, TouchPhase::Began, start}});
    // Without this check a missed grip would go unnoticed and the loop would time frames in which
    // nothing is dragged.
    if (lantern::ItemMover::selectedItem.get() != held) {
        state.SkipWithError("nothing picked up");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // The finger runs diagonally from 0 to 238 screen units in steps of 2, then jumps back to
        // the start on the 121st frame, so the path stays bounded however long the run is.
        const float d = static_cast<float>(n++ % 120) * 2;
        frame({{0, TouchPhase::Moved, {start.x + d, start.y + d}}});
        // `n` has already been raised here, so the log is first emptied after 1,024 frames; this
        // happens within the timing but is rare enough to weigh little.
        if ((n & 1023) == 0)
            world.events().clear();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayroomFrameWhileDragging)->ArgName("character")->Arg(0)->Arg(1);

}  // namespace
