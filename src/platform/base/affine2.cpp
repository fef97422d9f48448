/*
 * Builds 2D affine maps from translation, rotation and scale, inverts them and tests them for
 * non-finite entries.
 */
#include "platform/base/affine2.h"

#include <cmath>
#include <numbers>

namespace engine {

Affine2 Affine2::inverse() const {
    const float det = determinant();
    if (det == 0 || !std::isfinite(det))
        return {};
    const float k = 1 / det;
    const float ia = d * k, ib = -b * k, ic = -c * k, id = a * k;
    // The new translation undoes the old one after the inverse linear part: scale 2 with tx 6
    // gives ia 0.5 and tx -3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

bool Affine2::finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

}  // namespace engine
