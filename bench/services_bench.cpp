// A frame must cost the same whether or not the house-ad requests are still
// running: the transfers happen on the web client's workers, and the frame
// only polls them. The picture is decoded on those workers too; the frame in
// which it arrives is measured against one that decodes it itself, as the
// house ad once did.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/app/app_services.h"
#include "platform/backend/headless/fake_web_client.h"
#include "platform/backend/http/http_web_client.h"
#include "platform/backend/http/image_decode.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/game_manager.h"
#include "services/load_image.h"
#include "services/service_types.h"
#include "services/show_image.h"

namespace {

using namespace std::chrono_literals;

// Every house-ad path either stalls until the end or drip-feeds a byte
// every 5 ms (far from any cap within a benchmark run).
class StallingServer {
  public:
    explicit StallingServer(bool drip) {
        server_.Get(R"(/zobra-ads/api/\w+)",
                    [this, drip](const httplib::Request&, httplib::Response& res) {
                        if (!drip) {
                            std::unique_lock lock(mutex_);
                            released_.wait(lock, [this] { return done_; });
                            res.set_content("late", "text/plain");
                            return;
                        }
                        res.set_chunked_content_provider(
                            "text/plain", [this](std::size_t, httplib::DataSink& sink) {
                                while (!stopping_) {
                                    if (!sink.write("d", 1))
                                        return false;
                                    std::this_thread::sleep_for(5ms);
                                }
                                sink.done();
                                return true;
                            });
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~StallingServer() {
        stopping_ = true;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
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
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<unsigned char>((i * 7) ^ (i >> 9));
    std::string png;
    stbi_write_png_to_func(
        [](void* c, void* d, int n) { static_cast<std::string*>(c)->append((const char*)d, n); },
        &png, w, h, 4, px.data(), w * 4);
    return png;
}

// The decode alone, wherever it runs.
void BM_DecodeHouseAdPicture(benchmark::State& state) {
    const std::string png = picturePng(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::decodeImage(png));
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodeHouseAdPicture)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Answers the three house-ad paths at once: the picture, a link, "true".
class HouseAdServer {
  public:
    explicit HouseAdServer(std::string png) : png_(std::move(png)) {
        server_.Get(R"(/zobra-ads/api/(\w+))",
                    [this](const httplib::Request& q, httplib::Response& r) {
                        const std::string what = q.matches[1];
                        if (what == "getAdImg")
                            r.set_content(png_, "image/png");
                        else if (what == "getAdPs")
                            r.set_content("https://example.test/other-game", "text/plain");
                        else
                            r.set_content("true", "text/plain");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~HouseAdServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    std::string png_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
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

}  // namespace
