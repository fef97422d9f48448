// The World: the scene objects of one game and the services they reach.
//
// Three parts, each with its own small surface:
//   objects    create, copy, destroy and find scene objects (the object
//              store, internal/object_store.h, holds them by id);
//   lifecycle  the frame (step) and the lifecycle steps of components
//              (internal/lifecycle.h); the frame order is written once, with
//              why each phase comes where, in frame/frame_loop.cpp:
//                1. time  2. input  3. starts  4. UI presses and clicks
//                5. collider press/drag/release reports  6. updates
//                7. routines  8. tweens  9. animators and particles
//               10. web completions  11. deferred destruction
//               12. a pending scene load
//              Objects and components created during a frame get start in
//              the next one;
//   services   time, routines, events and log, and the systems (input, UI,
//              physics, tweens, animation, audio, render, scenes, app).
// A World's systems are made and wired in frame/world_systems.cpp, so making
// a World takes the whole engine (lantern_platform); code that only uses a
// World includes this header. Copies are made in world_copy.cpp, through the
// type registry.
//
// Objects, components and handles belong to one world: handing a world
// something of another stops debug builds (platform/base/check.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/check.h"
#include "platform/input/frame_input.h"
#include "platform/scene/component.h"
#include "platform/scene/event_log.h"
#include "platform/scene/fwd.h"
#include "platform/scene/game_object.h"
#include "platform/scene/internal/lifecycle.h"
#include "platform/scene/internal/object_owner.h"
#include "platform/scene/internal/object_store.h"
#include "platform/scene/routine.h"
#include "platform/scene/time.h"

namespace engine {

// The systems, which belong to the parts above this one (each has its own
// fwd.h; naming them here keeps this part from including those).
class Input;
class UiSystem;
class Physics2D;
class TweenManager;
class AnimationSystem;
class AudioSystem;
class RenderSystem;
class SceneManager;
class AppServices;

class World final : private ObjectOwner {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -----------------------------------------------------------
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Copies `original` with its subtree and components (configured fields are
    // copied through the type registry; references into the copied subtree are
    // redirected to the copies). The copy is active like the original.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    // Marks for removal at the end of the frame (children too); outside a
    // frame and outside lifecycle hooks, removes at once.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Keeps the object (a root) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // Constant time; nullptr for an id that is gone (or 0).
    GameObject* object(std::uint64_t id) const {
        checkOwnId(id);
        return store_.object(id);
    }
    Component* component(std::uint64_t id) const {
        checkOwnId(id);
        return store_.component(id);
    }

    // Whether this world gave out the id (whether or not its target is still
    // there): a handle kept across worlds is told apart from one of this one.
    bool owns(std::uint64_t id) const { return id != 0 && store_.isOwnId(id); }

    // Active objects only, as the scene searches of the game expect.
    GameObject* find(std::string_view name) const { return store_.find(name); }
    // An exact name or a '/'-separated path from a root; inactive included.
    GameObject* findPath(std::string_view path) const { return store_.findPath(path); }
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const {
        return store_.findAllWithTag(tag);
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy())
                return;
            for (auto* c : o.getComponents<T>())
                if (includeInactive || c->enabled())
                    out.push_back(c);
        });
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        auto all = findObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // Depth first over the whole hierarchy, roots in order. The callback may
    // create and destroy objects (what it destroys goes when the walk is over,
    // or at the end of the frame) but must not re-parent or reorder (checked).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    const std::vector<Transform*>& rootTransforms() const { return store_.roots(); }
    // Changes each time an object is re-parented or moved among its siblings:
    // caches of hierarchy order (the UI's widget index) keep while it holds.
    // New objects join at the end of their parent's children and removed ones
    // leave the rest in order, so neither counts.
    std::uint64_t hierarchyGeneration() const { return hierarchyGeneration_; }
    std::string pathOf(const GameObject& object) const { return ObjectStore::pathOf(object); }

    // --- lifecycle ---------------------------------------------------------
    void step(const FrameInput& input);
    bool inFrame() const { return lifecycle_.inFrame(); }
    // Removes every object that was not kept with dontDestroyOnLoad, now.
    void clearScene() { lifecycle_.clearScene(); }
    // Building with lifecycle held back, as scene files do: while batch
    // activation is on, new components and activity changes run no lifecycle
    // steps; activateSubtree / activateRoots then run every awake of the
    // subtrees first, then every onEnable, in hierarchy order.
    void setBatchActivation(bool on) { lifecycle_.setBuilding(on); }
    void activateSubtree(GameObject& root) { lifecycle_.activate({&root}); }
    void activateRoots(const std::vector<GameObject*>& roots) { lifecycle_.activate(roots); }

    // --- services ----------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const override { return time_; }
    RoutineScheduler& routines() override { return routines_; }
    EventLog& events() { return events_; }
    // A diagnostic line for the debug log ("log" in the event log).
    void log(std::string line);
    Input& input() { return *input_; }
    UiSystem& ui() { return *ui_; }
    Physics2D& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    AnimationSystem& animation() { return *animation_; }
    AudioSystem& audio() { return *audio_; }
    RenderSystem& render() { return *render_; }
    SceneManager& scenes() { return *scenes_; }
    AppServices& app() { return *app_; }
    // Component types known to copies and scene files (set by the app and tests).
    void setTypeRegistry(const TypeRegistry* types) { types_ = types; }
    const TypeRegistry* types() const { return types_; }

  private:
    // What objects, transforms and components ask of their world.
    void attach(GameObject& object, Component& c) override;
    void enabledChanged(Component& c) override { lifecycle_.refresh(c); }
    void activityChanged(GameObject& root) override { lifecycle_.activate({&root}); }
    std::vector<Transform*>& roots() override { return store_.roots(); }
    void hierarchyChanged() override;
    TransformWatcher* transformWatcher() const override { return transformWatcher_; }

    void checkOwnId(std::uint64_t id) const {
        ENGINE_ASSERT(id == 0 || store_.isOwnId(id),
                      "an id or handle of another world was used with this one");
        (void)id;
    }
    void checkOwn(const GameObject& object, const char* what) const;
    static std::uint32_t nextTag();

    Time time_;
    RoutineScheduler routines_;
    EventLog events_;
    ObjectStore store_;
    Lifecycle lifecycle_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<AppServices> app_;
    const TypeRegistry* types_ = nullptr;
    TransformWatcher* transformWatcher_ = nullptr;
    std::uint64_t hierarchyGeneration_ = 0;
};

}  // namespace engine
