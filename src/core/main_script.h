// The touch dispatcher of a play scene: turns the first touch into the three
// class-wide touch events that the drag controller, the shelf, lockers and
// doors listen to, and publishes half the background's height.
#pragma once

#include "core/event.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

// Screen pixels (origin bottom-left), z = 0; listeners convert it themselves.
using TouchBegin = Event<engine::Vec3>;
using TouchMoved = Event<>;
using TouchEnded = Event<>;

class MainScript : public engine::Component {
  public:
    // Configured: the room's background, whose sprite renderer gives the
    // room's height (and, to the camera panner, its width).
    engine::Ref<engine::Transform> bgTransform;

    static inline engine::Ref<MainScript> instance;
    // Half the background's world height; 0 until a dispatcher is enabled.
    static inline float maxHeightFromCenter = 0;
    static inline TouchBegin OnMouseDown;
    static inline TouchMoved OnMouseMoved;
    static inline TouchEnded OnMouseEnded;

    // Forgets the dispatcher, the height and every subscriber.
    static void resetClassWideState();

    void awake() override;
    void onEnable() override;
    void update() override;
};

}  // namespace lantern
