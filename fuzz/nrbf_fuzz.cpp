// Fuzz target: the reader must survive any bytes, and whatever it accepts must survive
// a write and a second read unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lantern::save;
    const auto first = decode(std::span(data, size));
    if (!first.ok()) {
        if (first.error().offset > size || first.error().message.empty())
            std::abort();
        return 0;
    }
    const auto again = decode(encode(first.value()));
    if (!again.ok() || !sameBits(again.value(), first.value()))
        std::abort();
    return 0;
}
