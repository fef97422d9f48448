// The frame loop calls poll() every frame; it must cost the same whether or
// not a transfer is running, because the transfer never holds the lock that
// poll() takes. Also what hostile answers cost: 100 MB of headers and a
// picture whose pixels inflate to 1 GiB are refused without being held (the
// peak_rss_MiB counters: how far the process's resident peak rose).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "loopback_server.h"
#include "platform/backend/http/http_web_client.h"
#include "platform/backend/http/image_decode.h"
#include "test_pictures.h"

namespace {

using namespace std::chrono_literals;
using engine::testing::LoopbackConnection;
using engine::testing::LoopbackRequest;
using engine::testing::LoopbackServer;

// /stall answers only when the server stops; /stream keeps sending bytes
// until then; /headers sends 100,000 header lines of 1 KB.
void benchAnswer(const LoopbackRequest& r, LoopbackConnection& c) {
    if (r.path == "/stall") {
        while (c.pause(10ms)) {
        }
    } else if (r.path == "/stream") {
        if (!c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) {
            return;
        }
        const std::string piece(16 * 1024, 's');
        while (c.send(piece)) {
        }
    } else if (r.path == "/headers") {
        if (!c.send("HTTP/1.1 200 OK\r\n")) {
            return;
        }
        const std::string line = "X-Pad: " + std::string(1000, 'h') + "\r\n";
        for (int i = 0; i < 100000 && c.send(line); ++i) {
        }
    }
}

// Resident-set figures of this process, in MiB, from /proc.
double procStatusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kib = 0;
    while (status >> name) {
        if (name == key) {
            status >> kib;
            return kib / 1024;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// Starts a fresh resident peak; returns the resident size now.
double startPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return procStatusMiB("VmRSS:");
}

void BM_PollNothingInFlight(benchmark::State& state) {
    engine::HttpWebClient client;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.poll(1));
        benchmark::DoNotOptimize(client.busy());
    }
}
BENCHMARK(BM_PollNothingInFlight);

void pollWhile(benchmark::State& state, const char* path) {
    LoopbackServer server(benchAnswer);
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
    std::this_thread::sleep_for(20ms);  // let the transfers get going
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

// A request whose answer has 100 MB of headers, refused at the default cap.
void BM_RefuseHundredMegabytesOfHeaders(benchmark::State& state) {
    double peak = 0;
    double sentMiB = 0;
    for (auto _ : state) {
        LoopbackServer server(benchAnswer);
        engine::HttpWebClient client;
        engine::WebRequest request;
        request.url = server.url("/headers");
        const double before = startPeak();
        const auto id = client.start(request);
        std::optional<engine::WebResponse> r;
        while (!(r = client.poll(id))) {
            std::this_thread::sleep_for(100us);
        }
        peak = std::max(peak, procStatusMiB("VmHWM:") - before);
        sentMiB = static_cast<double>(server.bytesSent()) / (1 << 20);
        if (r->ok || r->error.find("headers larger than") == std::string::npos) {
            state.SkipWithError(("not refused for its headers: " + r->error).c_str());
        }
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["server_sent_MiB"] = sentMiB;
}
BENCHMARK(BM_RefuseHundredMegabytesOfHeaders)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 64 x 64 PNG whose pixels inflate to 1 GiB (1 MB of compressed data).
void BM_RefuseGigabyteInflatingPng(benchmark::State& state) {
    const std::string png = engine::testing::inflatingPng(64, 64, std::size_t{1} << 30);
    double peak = 0;
    std::size_t working = 0;
    for (auto _ : state) {
        const double before = startPeak();
        const auto image = engine::decodeImage(png);
        peak = std::max(peak, procStatusMiB("VmHWM:") - before);
        working = image.peakWorkingBytes;
        if (image.ok) {
            state.SkipWithError("the picture was taken");
        }
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["decoder_working_KiB"] = static_cast<double>(working) / 1024;
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_RefuseGigabyteInflatingPng)->Unit(benchmark::kMicrosecond);

}  // namespace
