// Forward declarations of maths values (base/), for headers that only name them.
#pragma once

namespace engine {

struct Vec2;
struct Vec3;
struct Quat;
struct Color;
struct Bounds;
struct ScreenRect;

}  // namespace engine
