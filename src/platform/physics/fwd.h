// Forward declarations of physics (physics/), for headers that only name them.
#pragma once

namespace engine {

class Physics2D;
class Collider2D;
class BoxCollider2D;
class PolygonCollider2D;
struct RaycastHit2D;
struct WorldOutline;

}  // namespace engine
