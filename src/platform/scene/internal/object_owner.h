// What a scene object, its transform and its components ask of the world
// that owns them. The World implements it; objects, transforms and
// components see only this, so they need not include the World, and the
// World's parts may include them.
#pragma once

#include <vector>

#include "platform/scene/fwd.h"

namespace engine {

class ObjectOwner {
  public:
    // `c` joined `object`: it gets its id, joins the engine's systems and,
    // unless a scene is being built, runs its lifecycle steps.
    virtual void attach(GameObject& object, Component& c) = 0;
    // The component's enabled flag changed.
    virtual void enabledChanged(Component& c) = 0;
    // The object's activity in the hierarchy may have changed (its own flag,
    // or a new parent): its subtree's lifecycle catches up.
    virtual void activityChanged(GameObject& root) = 0;
    // The scene's roots, in order; transforms link and unlink themselves.
    virtual std::vector<Transform*>& roots() = 0;
    // An object moved to another place in hierarchy order (re-parented or
    // reordered). Not allowed while the hierarchy is being walked.
    virtual void hierarchyChanged() = 0;
    virtual TransformWatcher* transformWatcher() const = 0;
    virtual RoutineScheduler& routines() = 0;
    virtual const Time& time() const = 0;

  protected:
    ~ObjectOwner() = default;
};

}  // namespace engine
