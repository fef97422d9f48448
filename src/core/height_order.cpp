/*
 * Cuts both scaled heights to whole numbers before subtracting: 5 and -1.5 give |500 + 150| = 650.
 */
#include "core/height_order.h"

#include <cstdlib>
#include <limits>

namespace lantern {

namespace {
long long truncated(float v) {
    if (!(v == v))
        return 0;
    // Far inside long long, so neither the cast nor the difference of two such values can
    // overflow.
    constexpr float kLimit = 1e15f;
    if (v > kLimit)
        v = kLimit;
    if (v < -kLimit)
        v = -kLimit;
    return static_cast<long long>(v);
}
}  // namespace

int heightOrder(float maxHeightFromCenter, float y) {
    long long order = std::llabs(truncated(maxHeightFromCenter * 100.0f) - truncated(y * 100.0f));
    if (order > std::numeric_limits<int>::max())
        order = std::numeric_limits<int>::max();
    return static_cast<int>(order);
}

}  // namespace lantern
