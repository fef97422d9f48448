// A 2D affine map (rotation, scale and translation, shear allowed), the
// currency of skinning: bone poses, bind poses and their products.
//
//   x' = a x + c y + tx
//   y' = b x + d y + ty
#pragma once

#include "platform/base/math.h"

namespace engine {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    friend bool operator==(const Affine2&, const Affine2&) = default;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o)(p) = this(o(p)).
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // The identity for a map that squashes the plane flat (no inverse).
    Affine2 inverse() const;
    bool finite() const;

    // Translation, then rotation by `degrees` anticlockwise, then scale, as a
    // transform places a point: p' = t + R (s ⊙ p).
    static Affine2 trs(Vec2 t, float degrees, Vec2 s);
};

}  // namespace engine
