// Save-file encode and decode of a large room: 1,000 saved objects and 1,500 parent
// links. Both run in the frame of a door press, so they must stay well under a frame.

#include <benchmark/benchmark.h>

#include <random>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"

namespace {

using namespace lantern::save;

// Times encoding and decoding separately on the same generated room, whose random values come from
// a fixed seed so that runs are comparable. The encoding benchmark builds the room once and
// encodes it in each iteration; the decoding one encodes it once, untimed, and decodes those bytes
// again and again. Both give their throughput in bytes of the encoded form.
MyLevelData bigRoom() {
    constexpr std::size_t n = 1000;
    constexpr std::size_t a = 1500;
    MyLevelData d(n, a, 20, 20, 20);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f);
    const char* layers[] = {"Default", "Default", "Default", "Character_Layer", "Drag_Layer"};
    for (std::size_t i = 0; i < n; ++i) {
        d.arrayOfPositionsX[i] = pos(rng);
        d.arrayOfPositionsY[i] = pos(rng);
        d.arrayOfPositionsZ[i] = 0.0f;
        // Positions span -20 to 20, so a scale lies between 0.8 and 1.2.
        d.arrayOfLocalScaleX[i] = 1.0f + pos(rng) / 100.0f;
        d.arrayOfBaseSortingOrder[i] = static_cast<int32_t>(rng() % 4000);
        d.arrayOfSortingLayerName[i] = layers[rng() % 5];
        d.arrayOfIsAllowToDrag[i] = rng() & 1;
        d.arrayOfActiveStatus[i] = true;
    }
    // The second number runs from -1 to 1498: the cast comes before the subtraction, so a draw of
    // 0 gives a signed -1.
    for (std::size_t k = 0; k < a; ++k)
        d.arrayOfStructure[k] = {static_cast<int32_t>(k), static_cast<int32_t>(rng() % a) - 1};
    d.CameraX = 3.5f;
    return d;
}

void BM_Encode(benchmark::State& state) {
    const auto room = bigRoom();
    for (auto _ : state) {
        auto bytes = encode(room);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Encoded once more after the loop, untimed, because the buffers made inside it are gone by
    // now.
    const auto size = encode(room).size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
    const auto bytes = encode(bigRoom());
    for (auto _ : state) {
        auto room = decode(bytes);
        benchmark::DoNotOptimize(room.ok());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

}  // namespace
