// The orthographic camera and how the screen maps onto its view.
//
// The view is centred on the camera's world x and y, 2 × orthographicSize
// world units high and 2 × orthographicSize × aspect wide. When the aspect is
// fixed (scene controllers fix 1.5) and the screen's shape differs, the view
// is letterboxed: it fills the largest centred rectangle of that aspect, in
// whole pixels (see letterboxViewport), and bars cover the rest. Screen
// pixels have their origin at the bottom-left corner.
#pragma once

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace engine {

// The largest rectangle of `aspect` (width / height) centred on a
// width × height screen. Its long side fills the screen; the other side is
// rounded to whole pixels and the leftover is split with the odd pixel on
// the top or right bar. A screen of exactly that shape is used whole.
ScreenRect letterboxViewport(int screenWidth, int screenHeight, float aspect);

// Screen pixels to world and back for one camera state. Points outside the
// viewport (on the bars) extrapolate along the same straight mapping.
struct ViewMapping {
    Vec2 center;                      // camera's world x, y
    float halfHeight = 5;             // orthographic size
    float aspect = 1.5f;              // view width / height
    ScreenRect viewport;              // where the view lands on the screen
    Vec3 toWorld(Vec2 screen) const;  // z = 0
    Vec2 toScreen(Vec3 world) const;  // z ignored
};

class Camera : public Component {
  public:
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Fixed aspect, or 0 to follow the screen's shape (registered as "aspect").
    float fixedAspect = 0;

    // The view's width over its height: the fixed aspect, else the screen's.
    float aspect() const;
    // A value that is not a positive finite number is logged and ignored.
    void setAspect(float aspect);
    void resetAspect() { fixedAspect = 0; }

    void engineAttach() override;
    void engineDetach() override;
};

}  // namespace engine
