/*
 * Does the quaternion and bounds arithmetic that is too long to inline. Degrees become half-angle
 * quaternions, and euler() reads them back after normalising. Normalising or inverting a
 * zero-length quaternion gives the identity, so euler() and slerp() still return finite angles and
 * rotations for it.
 */
#include "platform/base/math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0)
        d += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in float, and this brings
    // it back to 0.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}

Quat axisAngle(float ax, float ay, float az, float degrees) {
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}
}  // namespace

Quat Quat::fromEuler(const Vec3& d) {
    // Applied z first, then x, then y.
    return axisAngle(0, 1, 0, d.y) * axisAngle(1, 0, 0, d.x) * axisAngle(0, 0, 1, d.z);
}

Vec3 Quat::euler() const {
    Quat q = normalized();
    // Inverse of fromEuler's y * x * z composition.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near x = ±90 degrees the y and z turns share one axis and cannot be told apart, so z is set
    // to 0 and y carries the whole turn.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::asin(sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Holds for unit quaternions only; another length distorts the result.
Vec3 Quat::rotate(const Vec3& v) const {
    // v' = q v q*, expanded.
    Vec3 u{x, y, z};
    auto cross = [](const Vec3& a, const Vec3& b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n <= 0)
        return identity();
    // Dividing by the squared length makes this the true inverse even when the quaternion is not
    // of unit length.
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 0)
        return identity();
    return {x / n, y / n, z / n, w / n};
}

float dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A default Bounds is a point at the origin, not an empty box, so growing one keeps the origin
// inside.
void Bounds::encapsulate(const Bounds& o) {
    Vec3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    *this = fromMinMax({std::min(lo.x, olo.x), std::min(lo.y, olo.y), std::min(lo.z, olo.z)},
                       {std::max(hi.x, ohi.x), std::max(hi.y, ohi.y), std::max(hi.z, ohi.z)});
}

Quat slerp(const Quat& a, Quat b, float k) {
    float d = dot(a, b);
    if (d < 0) {  // the same rotation the other way round: take the short way
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (k == 1)
        return b;
    float wa = 1 - k, wb = k;
    // For nearly equal rotations sin(theta) approaches 0, so the linear weights stay and the final
    // normalising restores unit length.
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1 - k) * theta) / s;
        wb = std::sin(k * theta) / s;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return q.normalized();
}

}  // namespace engine
