// The drag every guided activity's pieces share: a press on the piece's own
// collider picks it up, the piece follows the finger (keeping where on it the
// finger went down), each place decides in its own step whether the piece has
// reached its spot (the moment it enters, the finger need not lift), and a
// piece let go anywhere else springs back to where it was picked up.
//
// A place derives its piece's drag from this and fills in the three steps:
// what the press shows and records, the test and the mounting of a drag step,
// and what the release puts back. The engine keeps sending drag and release
// reports after a press even when the piece's collider is switched off in
// between, for as long as the piece is active and its drag component exists;
// a mounted piece loses its drag component, so no release follows.
#pragma once

#include "core/event.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace engine {
class SpriteRenderer;
}

namespace lantern {

// A world rectangle tested strictly on both axes (a point on an edge is out).
struct ActivityRect {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool containsStrictly(const engine::Vec3& p) const {
        return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY;
    }
};

class ActivityDrag : public engine::Component {
  public:
    // Working fields: the piece's position minus the finger's world point at
    // the press, where the piece was picked up, its sorting order then.
    engine::Vec3 offset;
    engine::Vec3 originalPosition;
    int originalSortingOrder = 0;
    // Hooks for whoever wants to follow a piece; raised only with subscribers.
    Event<> ActionDownEvent;
    Event<> ActionMoveEvent;
    Event<> ActionUpEvent;

    void onPointerDown() final;
    void onPointerDrag() final;
    void onPointerUp() final;

  protected:
    // The pointer's screen point through the main camera, at depth 0.
    engine::Vec3 pointerWorld() const;
    // The piece's own sprite renderer (nullptr when it has none).
    engine::SpriteRenderer* ownRenderer() const;

    // After `offset` and `originalPosition` are recorded; ActionDownEvent follows.
    virtual void pressed() {}
    // After the piece was placed at (t.x, t.y, 0); `t` is the finger's point
    // plus `offset`. The place's spot test and mounting go here.
    virtual void dragged(const engine::Vec3& t) = 0;
    // After the piece went back to `originalPosition`; ActionUpEvent follows.
    virtual void released() {}
};

}  // namespace lantern
