// A frame must cost the same whether or not the house-ad requests are still
// running: the transfers happen on the web client's workers, and the frame
// only polls them. The picture is decoded on those workers too; the frame in
// which it arrives is measured against one that decodes it itself, as the
// house ad once did.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "loopback_server.h"
#include "platform/app/app_services.h"
#include "platform/backend/headless/fake_web_client.h"
#include "platform/backend/http/http_web_client.h"
#include "platform/backend/http/image_decode.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/game_manager.h"
#include "services/load_image.h"
#include "services/service_types.h"
#include "services/show_image.h"
#include "test_pictures.h"

namespace {

using namespace std::chrono_literals;
using engine::testing::httpAnswer;
using engine::testing::LoopbackConnection;
using engine::testing::LoopbackRequest;
using engine::testing::LoopbackServer;

// Every house-ad path either stalls until the end or drip-feeds a byte
// every 5 ms (far from any cap within a benchmark run).
class StallingServer {
  public:
    explicit StallingServer(bool drip)
        : server_([drip](const LoopbackRequest&, LoopbackConnection& c) {
              if (!drip) {
                  while (c.pause(10ms)) {
                  }
                  return;
              }
              if (!c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
                  return;
              while (c.send("d") && c.pause(5ms)) {
              }
          }) {}
    std::string base() const { return server_.base(); }

  private:
    LoopbackServer server_;
};

// A station-like scene: camera, canvas with the dialog, the downloader.
void buildScene(engine::World& world, const std::string& server) {
    engine::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& back = world.createObject("Backdrop", &canvas.transform());
    auto& backdrop = back.addComponent<engine::Image>();
    engine::GameObject& dialog = world.createObject("Dialog", &canvas.transform());
    dialog.addComponent<engine::Image>();
    auto& offer = world.createObject("House Ad").addComponent<lantern::ShowImage>();
    offer.imageToDisplay = dialog;
    offer.blackTexture = backdrop;
    for (int i = 0; i < 50; ++i)
        world.createObject("Prop " + std::to_string(i)).transform().setPosition({i * 0.1f, 0, 0});
    auto& load = world.createObject("Loader").addComponent<lantern::LoadImage>();
    load.serverBaseUrl = server;
    load.deadlineSeconds = 3600;
}

enum class Client { Http, FakeHanging };

void frames(benchmark::State& state, bool requests, bool drip, Client kind = Client::Http) {
    lantern::resetServiceClassWideState();
    StallingServer server(drip);
    engine::World world;
    if (kind == Client::Http) {
        world.app().setWebClient(std::make_unique<engine::HttpWebClient>());
    } else {
        // The same three pending requests with no network behind them: the
        // bookkeeping a frame pays for any request at all.
        auto fake = std::make_unique<engine::FakeWebClient>();
        for (const char* path : {lantern::LoadImage::kPicturePath, lantern::LoadImage::kLinkPath,
                                 lantern::LoadImage::kStatusPath})
            fake->hang(server.base() + path);
        world.app().setWebClient(std::move(fake));
    }
    world.app().setInternetReachable(requests);
    buildScene(world, server.base());
    engine::FrameInput in;
    world.step(in);                     // starts the downloads
    std::this_thread::sleep_for(50ms);  // let the transfers get going
    for (auto _ : state)
        world.step(in);
    const auto inFlight = world.app().web().inFlight();
    state.counters["in_flight"] = static_cast<double>(inFlight);
    if (requests && inFlight != 3)
        state.SkipWithError("a request finished during the measurement");
}

void BM_FrameNoRequest(benchmark::State& state) {
    frames(state, false, false);
}
BENCHMARK(BM_FrameNoRequest);

void BM_FrameRequestsPendingNoNetwork(benchmark::State& state) {
    frames(state, true, false, Client::FakeHanging);
}
BENCHMARK(BM_FrameRequestsPendingNoNetwork);

void BM_FrameRequestsStalled(benchmark::State& state) {
    frames(state, true, false);
}
BENCHMARK(BM_FrameRequestsStalled);

void BM_FrameRequestsDripFed(benchmark::State& state) {
    frames(state, true, true);
}
BENCHMARK(BM_FrameRequestsDripFed);

// A house-ad picture of w x (w * 3 / 4) as PNG bytes.
std::string picturePng(int w) {
    const int h = w * 3 / 4;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
    return engine::testing::encodePng(w, h, 4, px);
}

// The decode alone, wherever it runs.
void BM_DecodeHouseAdPicture(benchmark::State& state) {
    const std::string png = picturePng(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::decodeImage(png));
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodeHouseAdPicture)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// The same for a JPEG of w x (w * 3 / 4), a photograph-like gradient.
void BM_DecodeHouseAdJpeg(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 3));
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<std::uint8_t>((i / 3 % w) * 255 / w + (i % 3) * 40);
    const std::string jpeg = engine::testing::encodeJpeg(w, h, 3, px);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::decodeImage(jpeg));
    state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodeHouseAdJpeg)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// Answers the three house-ad paths at once: the picture, a link, "true".
class HouseAdServer {
  public:
    explicit HouseAdServer(std::string png)
        : server_([png = std::move(png)](const LoopbackRequest& q, LoopbackConnection& c) {
              if (q.path.ends_with("getAdImg"))
                  c.send(httpAnswer(200, png));
              else if (q.path.ends_with("getAdPs"))
                  c.send(httpAnswer(200, "https://example.test/other-game"));
              else
                  c.send(httpAnswer(200, "true"));
          }) {}
    std::string base() const { return server_.base(); }

  private:
    LoopbackServer server_;
};

// Waits, untimed, until every request has finished on the client's workers,
// so the next frame is the one in which the answers arrive.
void awaitWorkers(engine::World& world) {
    while (world.app().web().client().busy())
        std::this_thread::sleep_for(100us);
}

// The frame in which a w x (w * 3 / 4) picture arrives, decoded there on the
// main thread (the house ad before the client decoded pictures): the same
// steps as its answer callback had then.
void BM_PictureArrivalFrameDecodingOnTheMainThread(benchmark::State& state) {
    const std::string png = picturePng(static_cast<int>(state.range(0)));
    HouseAdServer server(png);
    lantern::resetServiceClassWideState();
    engine::World world;
    world.app().setWebClient(std::make_unique<engine::HttpWebClient>());
    buildScene(world, server.base());
    engine::FrameInput in;
    world.step(in);
    const std::string url =
        lantern::LoadImage::addressOf(server.base(), lantern::LoadImage::kPicturePath);
    int arrived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lantern::GameManager::Instance().texture = nullptr;
        world.app().web().get(url, engine::WebLimits::image(), [&](const engine::WebResponse& r) {
            engine::DecodedImage image = engine::decodeImage(r.body);
            if (!image.ok)
                return;
            auto t = std::make_shared<lantern::Texture>();
            t->width = image.width;
            t->height = image.height;
            t->rgba = std::move(image.rgba);
            lantern::GameManager::Instance().texture = std::move(t);
            ++arrived;
        });
        awaitWorkers(world);
        state.ResumeTiming();
        world.step(in);
    }
    if (arrived != static_cast<int>(state.iterations()))
        state.SkipWithError("a picture did not arrive in its frame");
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PictureArrivalFrameDecodingOnTheMainThread)
    ->Iterations(40)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

// The frame in which the house ad's picture, link and status arrive, the
// picture decoded by the web client's worker: what the game does now.
void BM_PictureArrivalFrameDecodedByTheClient(benchmark::State& state) {
    const std::string png = picturePng(static_cast<int>(state.range(0)));
    HouseAdServer server(png);
    lantern::resetServiceClassWideState();
    engine::World world;
    world.app().setWebClient(std::make_unique<engine::HttpWebClient>());
    world.app().setInternetReachable(true);
    buildScene(world, server.base());
    engine::FrameInput in;
    world.step(in);
    awaitWorkers(world);
    world.step(in);  // the scene's own downloader is done with
    int arrived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lantern::GameManager::Instance().texture = nullptr;
        auto& load = world.createObject("Loader again").addComponent<lantern::LoadImage>();
        load.serverBaseUrl = server.base();
        world.step(in);  // starts the three requests
        awaitWorkers(world);
        state.ResumeTiming();
        world.step(in);
        state.PauseTiming();
        if (lantern::GameManager::Instance().texture)
            ++arrived;
        world.destroy(load.gameObject());
        world.step(in);
        state.ResumeTiming();
    }
    if (arrived != static_cast<int>(state.iterations()))
        state.SkipWithError("a picture did not arrive in its frame");
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PictureArrivalFrameDecodedByTheClient)
    ->Arg(1024)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// The first frame that draws the dialog with a side x side picture, whose
// texture is made there, on the main thread: the station's canvas at
// 1200 x 800 through the software renderer (headless runs, machines without
// a graphics driver). Arg 1: 1 for an opaque picture, 0 for one with alpha.
void BM_HouseAdDialogFirstFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto texture = std::make_shared<lantern::Texture>();
    texture->width = texture->height = side;
    texture->rgba.resize(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < texture->rgba.size(); ++i)
        texture->rgba[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 11));
    if (state.range(1) == 1)
        for (std::size_t i = 3; i < texture->rgba.size(); i += 4)
            texture->rgba[i] = 255;
    engine::World world;
    engine::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>().setAspect(1.5f);
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& dialog = world.createObject("Dialog", &canvas.transform());
    dialog.transform().setLocalPosition({600, 400, 0});
    auto& image = dialog.addComponent<engine::Image>();
    image.size = {760, 500};
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    {
        engine::sdl::WorldPainter painter(renderer);
        engine::FrameInput in;
        world.step(in);
        painter.paint(world);
        for (auto _ : state) {
            state.PauseTiming();
            image.sprite = nullptr;
            painter.paint(world);  // the last picture's textures are let go
            image.sprite = lantern::spriteFromTexture(texture, {0, 0});
            state.ResumeTiming();
            world.step(in);
            painter.paint(world);
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_HouseAdDialogFirstFrame)
    ->Args({1024, 1})
    ->Args({2048, 1})
    ->Args({2048, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
