// The frame loop calls poll() every frame; it must cost the same whether or
// not a transfer is running, because the transfer never holds the lock that
// poll() takes.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/backend/http/http_web_client.h"

namespace {

using namespace std::chrono_literals;

// /stall answers only when released; /stream keeps sending bytes until then.
class BenchServer {
  public:
    BenchServer() {
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return done_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [this](std::size_t, httplib::DataSink& sink) {
                                                 const std::string piece(16 * 1024, 's');
                                                 while (!stopping_) {
                                                     if (!sink.write(piece.data(), piece.size())) {
                                                         return false;
                                                     }
                                                 }
                                                 sink.done();
                                                 return true;
                                             });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~BenchServer() {
        stopping_ = true;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

void BM_PollNothingInFlight(benchmark::State& state) {
    engine::HttpWebClient client;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.poll(1));
        benchmark::DoNotOptimize(client.busy());
    }
}
BENCHMARK(BM_PollNothingInFlight);

void pollWhile(benchmark::State& state, const char* path) {
    BenchServer server;
    engine::HttpWebClient client;
    engine::WebRequest request;
    request.url = server.url(path);
    request.deadlineSeconds = 60;
    request.maxBodyBytes = std::size_t{1} << 40;
    const int inFlight = static_cast<int>(state.range(0));
    engine::WebRequestId id = 0;
    for (int i = 0; i < inFlight; ++i) {
        id = client.start(request);
    }
    std::this_thread::sleep_for(50ms);  // let the transfers get going
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.poll(id));
        benchmark::DoNotOptimize(client.busy());
    }
    if (!client.busy()) {
        state.SkipWithError("the transfer finished during the measurement");
    }
}

void BM_PollServerStalled(benchmark::State& state) {
    pollWhile(state, "/stall");
}
BENCHMARK(BM_PollServerStalled)->Arg(1)->Arg(3);

void BM_PollBodyStreaming(benchmark::State& state) {
    pollWhile(state, "/stream");
}
BENCHMARK(BM_PollBodyStreaming)->Arg(1)->Arg(3);

}  // namespace
