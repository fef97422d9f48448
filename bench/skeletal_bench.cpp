// Skeletal sprites at the sizes the playroom uses: skinning one rig of 12
// parts and about 400 vertices after a bone moved, a CCD solve of a 4-bone
// chain toward a moving target, and a room of 8 characters of the shipped
// rigs drawn by the software renderer at 1200 x 800.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ik_chain.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/io/asset_files.h"
#include "platform/render/camera.h"
#include "platform/render/rig.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace {

using namespace engine;

// A chain of 12 bones, each with a 2 x 10 mesh (33 vertices) blended over it
// and its child: 12 parts, 396 vertices.
std::string twelvePartRig() {
    // The text is one JSON object with the sprite, the bones and the meshes. Bone i hangs 0.3
    // above bone i - 1, so B2 ends up at 0.9, the same height as M2's "at". Sprite "part" is 0.3
    // tall with its pivot at the bottom, so each mesh spans from its own bone to the next.
    std::string bones, meshes;
    for (int i = 0; i < 12; ++i) {
        bones += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) + "\"" +
                 (i ? R"(, "parent": "B)" + std::to_string(i - 1) + "\"" : "") +
                 R"(, "position": [0, 0.3]})";
        // B11 has no child, so the last mesh names B11 twice instead of a bone that does not
        // exist.
        const std::string next = "B" + std::to_string(i < 11 ? i + 1 : i);
        meshes += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) +
                  R"(", "sprite": "part", "at": [0, )" + std::to_string(0.3 * (i + 1)) +
                  R"(], "grid": [2, 10], "bones": ["B)" + std::to_string(i) + "\", \"" + next +
                  "\"]}";
    }
    return R"({"sprites": {"part": {"size": [0.3, 0.3], "pivot": [0.5, 0]}},
               "rigs": {"chain": {"bones": [)" +
           bones + R"(], "meshes": [)" + meshes + "]}}}";
}

// No world step runs in the loop: the cost is the turn of one bone plus the read of each mesh's
// deformed vertices.
void BM_SkinTwelvePartRig(benchmark::State& state) {
    AssetDatabase db;
    if (!loadAssetText(twelvePartRig(), "bench", db).empty()) {
        state.SkipWithError("rig does not load");
        return;
    }
    World world;
    GameObject& root = world.createObject("Figure");
    const std::vector<GameObject*> bones = buildRig(world, *db.get<Rig>("chain"), root);
    const auto meshes = root.getComponentsInChildren<SkinnedSpriteMesh>(true);
    std::size_t vertices = 0;
    // Counting here also makes the first read of every mesh, so whatever that read sets up stays
    // out of the timed loop.
    for (auto* m : meshes)
        vertices += m->deformedVertices().size();
    float angle = 0;
    for (auto _ : state) {
        angle += 1;
        // B1 carries B2 to B11 with it and M0 is bound to B1 too, so this one turn affects all 12
        // meshes. The angle runs 1, 2, up to 39, then 0 again, so the pose keeps changing between
        // reads.
        bones[1]->transform().setLocalEulerAngles({0, 0, std::fmod(angle, 40.0f)});
        for (auto* m : meshes)
            benchmark::DoNotOptimize(m->deformedVertices().data());
    }
    state.counters["parts"] = static_cast<double>(meshes.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_SkinTwelvePartRig);

// Nothing resets the bones between iterations, so each solve starts from the pose they are already
// in, as when following a finger.
void BM_CcdFourBoneChain(benchmark::State& state) {
    World world;
    std::vector<IkBone> chain;
    Transform* parent = nullptr;
    for (int i = 0; i < 4; ++i) {
        GameObject& b = world.createObject("bone", parent);
        // The root sits at 0 and the others 0.5 further along, at 0.5, 1.0 and 1.5; with the tip
        // at 2.0 the chain is 2.0 long.
        b.transform().setLocalPosition({i ? 0.5f : 0, 0, 0});
        chain.push_back({&b.transform(), 0, {-120, 120}, true});
        parent = &b.transform();
    }
    GameObject& tip = world.createObject("tip", parent);
    tip.transform().setLocalPosition({0.5f, 0, 0});
    float t = 0;
    int reached = 0;
    for (auto _ : state) {
        t += 0.05f;
        // The target circles the root at radius 1.2, inside the chain's length of 2.0, and takes
        // about 126 iterations a turn.
        const Vec3 target{1.2f * std::cos(t), 1.2f * std::sin(t), 0};
        reached += solveCcd(chain, tip.transform(), target, {}).reached ? 1 : 0;
    }
    // Averaged over the iterations, this is the share of solves that reached the target: 1 means
    // all of them did.
    state.counters["reached"] = benchmark::Counter(reached, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CcdFourBoneChain);

// The playroom's four rigs twice over, standing across the room; with
// `moving`, every character swings an arm each frame (skinned and drawn).
void BM_EightCharactersSoftwareFrame(benchmark::State& state) {
    AssetDatabase db;
    // Load messages are not read here; the loop below stops the run if one of the four rigs is
    // absent.
    loadAssetDirectory(std::string(LANTERN_CONTENT_DIR) + "/assets", db);
    const char* rigs[] = {"playroom-girl", "playroom-boy", "playroom-dad", "playroom-dog"};
    for (const char* name : rigs)
        if (!db.get<Rig>(name)) {
            state.SkipWithError("the playroom's rigs do not load");
            return;
        }
    World world;
    auto& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    // 1.5 matches the 1200 x 800 surface.
    cam.addComponent<Camera>().setAspect(1.5f);
    world.createObject("Wall").addComponent<SpriteRenderer>().setSprite(
        std::const_pointer_cast<Sprite>(db.get<Sprite>("playroom-wall")));
    std::vector<Transform*> arms;
    for (int i = 0; i < 8; ++i) {
        GameObject& c = world.createObject("Character " + std::to_string(i));
        // Characters stand from x = -6.5 to 6.1, with every second one 0.3 higher.
        c.transform().setPosition({-6.5f + 1.8f * i, -3.2f + 0.3f * (i % 2), 0});
        buildRig(world, *db.get<Rig>(rigs[i % 4]), c);
        // Index 3 of each four is the dog, whose arm hangs under Body rather than Hip/Spine.
        arms.push_back(c.transform().find(i % 4 == 3 ? "Skeleton/Body/RightArm_1"
                                                     : "Skeleton/Hip/Spine/RightArm_1"));
    }
    world.step(FrameInput{});
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    const bool moving = state.range(0) != 0;
    {
        // The painter's scope closes before the renderer is destroyed, because textures belong to
        // their renderer and must not be used after it. The surface goes last, since the renderer
        // draws into it.
        sdl::WorldPainter painter(renderer, LANTERN_CONTENT_DIR);
        painter.paint(world);  // makes the textures
        SDL_RenderFlush(renderer);
        int frame = 0;
        for (auto _ : state) {
            if (moving)
                for (Transform* arm : arms)
                    arm->setLocalEulerAngles({0, 0, 20 * std::sin(0.1f * frame)});
            ++frame;
            painter.paint(world);
            // SDL may queue draw commands; the flush makes the drawing happen inside the timed
            // iteration.
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
// Argument 0 times still characters, 1 swinging arms.
BENCHMARK(BM_EightCharactersSoftwareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
