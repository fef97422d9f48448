// Small value types of the 2D engine: vectors, quaternions, colours, bounds.
//
// Everything is float and plain data. Rotations are quaternions; Euler angles
// are in degrees and applied in the order z, then x, then y (for 2D play only
// z matters).
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
};

inline float distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;

    static Quat identity() { return {}; }
    static Quat fromEuler(const Vec3& degrees);
    // Euler angles in degrees, each in [0, 360).
    Vec3 euler() const;
    Quat operator*(const Quat& o) const;
    Vec3 rotate(const Vec3& v) const;
    Quat inverse() const;
    Quat normalized() const;
};

float dot(const Quat& a, const Quat& b);
// Spherical interpolation from a toward b, the short way round. `k` is not
// clamped, so overshooting eases swing past b and back; callers that want to
// stay between the two clamp it to [0, 1] themselves.
Quat slerp(const Quat& a, Quat b, float k);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Axis-aligned bounds in world units (z ignored by 2D queries).
struct Bounds {
    Vec3 center;
    Vec3 size;
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
    bool contains2D(const Vec3& p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
    static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }
    void encapsulate(const Bounds& o);
};

// A rectangle in screen pixels (or canvas units), origin bottom-left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

}  // namespace engine
