// The World owns every scene object and runs the frame.
//
// Frame order (World::step), written once here and in docs/engine.md:
//   1. time advances (unscaled delta in, game delta = delta × time scale)
//   2. input takes the frame's touches, pointer and back key
//   3. start runs for components enabled since the last frame
//   4. UI buttons: press, release, clicks (by pointer or by name)
//   5. pointer press/drag/release reports on colliders
//   6. update on every enabled component of every active object (hierarchy order)
//   7. timed routines and delayed calls whose wait has elapsed
//   8. tweens
//   9. animators and particle systems (animation events fire here)
//  10. web-request completions
//  11. deferred destruction
//  12. a pending scene load replaces the scene
// Objects and components created during a frame get start in the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input/frame_input.h"
#include "platform/scene/component.h"
#include "platform/scene/event_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/time.h"

namespace engine {

class Input;
class UiSystem;
class Physics2D;
class TweenManager;
class AnimationSystem;
class AudioSystem;
class RenderSystem;
class SceneManager;
class AppServices;
class TypeRegistry;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this process (the one most recently constructed and alive).
    static World* current();

    // --- objects ---------------------------------------------------------
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Copies `original` with its subtree and components (configured fields are
    // copied through the type registry; references into the copied subtree are
    // redirected to the copies). The copy is active like the original.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    // Marks for removal at the end of the frame (children too).
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Keeps the object (a root) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    GameObject* object(std::uint64_t id) const;
    Component* component(std::uint64_t id) const;

    // Active objects only, as the scene searches of the game expect.
    GameObject* find(std::string_view name) const;
    // An exact name or a '/'-separated path from a root; inactive included.
    GameObject* findPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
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
    // Depth first over the whole hierarchy, roots in order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    const std::vector<Transform*>& rootTransforms() const { return roots_; }
    std::vector<Transform*>& rootTransforms() { return roots_; }
    std::string pathOf(const GameObject& object) const;

    // --- frame -----------------------------------------------------------
    void step(const FrameInput& input);
    // Removes every object that was not kept with dontDestroyOnLoad, now.
    void clearScene();

    // --- services ----------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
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
    void setTypeRegistry(const TypeRegistry* types);
    const TypeRegistry* types() const { return types_; }

    // --- engine internals ------------------------------------------------
    void linkRoot(GameObject& o);
    void unlinkRoot(GameObject& o);
    void hierarchyChanged() { updateListDirty_ = true; }
    // Brings the lifecycle state of the object's subtree in line with its
    // activity (awake, then enable/disable hooks).
    void refreshActivation(GameObject& root);
    void refreshComponent(Component& c);
    void attachComponent(GameObject& o, Component& c);
    // Runs creation and enable steps for a freshly built subtree in two
    // passes: every awake first, then every onEnable (hierarchy order).
    void activateSubtree(GameObject& root);
    // The same for several roots at once (a whole scene): every awake of all
    // of them first, then every onEnable.
    void activateRoots(const std::vector<GameObject*>& roots);
    bool inFrame() const { return inFrame_; }
    // Told about transforms that changed since it last looked (the physics).
    TransformWatcher* transformWatcher() const { return transformWatcher_; }
    // While set, new components and activity changes run no lifecycle steps;
    // the scene loader builds a whole scene this way and then activates it.
    void setBatchActivation(bool on) { batchActivation_ = on; }

  private:
    void destroyNow(GameObject& o);
    void flushDestroyed();
    void runStarts();
    void runUpdates();

    std::unordered_map<std::uint64_t, std::unique_ptr<GameObject>> objects_;
    std::unordered_map<std::uint64_t, Component*> components_;
    std::vector<Transform*> roots_;
    std::vector<std::uint64_t> pendingDestroyObjects_;
    std::vector<std::uint64_t> pendingDestroyComponents_;
    std::vector<std::uint64_t> pendingStart_;
    std::vector<Component*> updateList_;
    bool updateListDirty_ = true;
    bool inFrame_ = false;
    std::uint64_t nextId_ = 1;
    bool batchActivation_ = false;
    bool flushing_ = false;
    int hookDepth_ = 0;
    class HookScope;

    Time time_;
    RoutineScheduler routines_;
    EventLog events_;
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
    World* previous_ = nullptr;
    static inline World* current_ = nullptr;
    friend class GameObject;
};

}  // namespace engine
