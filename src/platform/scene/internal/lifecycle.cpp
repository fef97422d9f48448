#include "platform/scene/internal/lifecycle.h"

#include <algorithm>
#include <utility>

#include "platform/base/check.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/internal/object_store.h"
#include "platform/scene/routine.h"

namespace engine {

namespace {
void collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        collectSubtree(c->gameObject(), out);
}
}  // namespace

Lifecycle::Lifecycle(ObjectStore& store, RoutineScheduler& routines)
    : store_(store), routines_(routines) {}

Lifecycle::HookScope::~HookScope() {
    if (--l_.hookDepth_ == 0 && !l_.inFrame_)
        l_.flushDestroyed();
}

// --- joining and activity ----------------------------------------------------

void Lifecycle::attach(GameObject& o, Component& c) {
    c.owner_ = &o;
    c.id_ = store_.add(c);
    HookScope scope(*this);
    c.engineAttach();
    if (!building_)
        refresh(c);
}

void Lifecycle::refresh(Component& c) {
    if (c.destroyed_)
        return;
    HookScope scope(*this);
    GameObject& o = *c.owner_;
    const bool active = o.activeInHierarchy();
    if (active && !c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // An object marked for destruction (say, by its own awake) is not enabled.
    const bool want = active && c.enabled_ && !c.destroyed_ && !o.destroyed_;
    if (want && !c.live_) {
        c.live_ = true;
        updateListDirty_ = true;
        if (!c.started_)
            pendingStart_.push_back(c.id_);
        c.onEnable();
    } else if (!want && c.live_) {
        c.live_ = false;
        updateListDirty_ = true;
        c.onDisable();
        // Like a real object switched off: its routines end with it.
        if (!active)
            routines_.stopAll(c.id_);
    }
}

void Lifecycle::activate(const std::vector<GameObject*>& roots) {
    if (building_)
        return;
    HookScope scope(*this);
    std::vector<GameObject*> objs;
    for (GameObject* root : roots)
        collectSubtree(*root, objs);
    // By id: a hook may destroy components further down the list.
    std::vector<std::uint64_t> ids;
    for (GameObject* o : objs)
        for (auto& c : o->components_)
            ids.push_back(c->id_);
    // Pass 1: every creation step, so enable steps may rely on siblings' awake.
    for (auto id : ids) {
        Component* c = store_.component(id);
        if (c && !c->destroyed_ && !c->awoken_ && c->owner_->activeInHierarchy()) {
            c->awoken_ = true;
            c->awake();
        }
    }
    // Pass 2: enable and disable steps.
    for (auto id : ids)
        if (Component* c = store_.component(id))
            refresh(*c);
}

// --- destruction ---------------------------------------------------------------

void Lifecycle::destroy(GameObject& object) {
    if (object.destroyed_)
        return;
    std::vector<GameObject*> objs;
    collectSubtree(object, objs);
    for (GameObject* o : objs)
        o->destroyed_ = true;
    pendingDestroyObjects_.push_back(object.id());
    if (mayDestroyNow())
        flushDestroyed();
}

void Lifecycle::destroy(Component& c) {
    if (c.destroyed_)
        return;
    c.destroyed_ = true;
    pendingDestroyComponents_.push_back(c.id());
    if (mayDestroyNow())
        flushDestroyed();
}

void Lifecycle::disable(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void Lifecycle::retire(Component& c) {
    if (c.awoken_)
        c.onDestroy();
    routines_.stopAll(c.id_);
    c.engineDetach();
    store_.remove(c);
    updateListDirty_ = true;
}

void Lifecycle::destroyNow(GameObject& root) {
    ENGINE_ASSERT(!store_.walking(),
                  "an object was destroyed while forEachObject walked the hierarchy; collect the "
                  "objects first, then destroy them");
    std::vector<GameObject*> objs;
    collectSubtree(root, objs);
    std::vector<Component*> comps;
    for (GameObject* o : objs)
        for (auto& c : o->components_)
            comps.push_back(c.get());
    // Every component of the subtree is disabled before any is destroyed.
    for (Component* c : comps)
        disable(*c);
    for (Component* c : comps)
        retire(*c);
    root.transform().detachFromParent();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
        store_.erase(**it);
    Transform::epoch_++;
}

void Lifecycle::flushDestroyed() {
    // Destroy steps that destroy more only queue it; this loop takes it up.
    if (flushing_)
        return;
    flushing_ = true;
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        for (auto id : std::exchange(pendingDestroyComponents_, {})) {
            Component* c = store_.component(id);
            if (!c)
                continue;
            disable(*c);
            GameObject& owner = *c->owner_;
            retire(*c);
            std::erase_if(owner.components_, [&](const auto& p) { return p.get() == c; });
        }
        for (auto id : std::exchange(pendingDestroyObjects_, {}))
            if (GameObject* o = store_.object(id))
                destroyNow(*o);
    }
    flushing_ = false;
}

void Lifecycle::clearScene() {
    ENGINE_ASSERT(mayDestroyNow(),
                  "clearScene was called during a frame or a lifecycle hook; load a scene "
                  "(world.scenes()) instead, which replaces it once the frame is over");
    if (!mayDestroyNow()) {
        // What the walks up the stack still hold goes at the end of the frame.
        std::vector<GameObject*> roots;
        for (Transform* t : store_.roots())
            if (!t->gameObject().persistent_)
                roots.push_back(&t->gameObject());
        for (GameObject* o : roots)
            destroy(*o);
        return;
    }
    std::vector<GameObject*> doomed;
    for (Transform* t : store_.roots())
        if (!t->gameObject().persistent_)
            doomed.push_back(&t->gameObject());
    for (GameObject* o : doomed)
        o->destroyed_ = true;
    // Unlink them all in one pass, so each destruction below does not search
    // the root list again (that made clearing quadratic in the roots).
    std::erase_if(store_.roots(), [](Transform* t) { return !t->gameObject().persistent_; });
    for (GameObject* o : doomed)
        destroyNow(*o);
    flushDestroyed();
    pendingStart_.clear();
}

// --- frame steps -----------------------------------------------------------------

void Lifecycle::runStarts() {
    auto ids = std::exchange(pendingStart_, {});
    // Enable order is hierarchy order; the execution order comes first.
    std::vector<std::pair<int, std::uint64_t>> queue;
    queue.reserve(ids.size());
    for (auto id : ids)
        if (Component* c = store_.component(id))
            queue.emplace_back(c->executionOrder(), id);
    std::stable_sort(queue.begin(), queue.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto [order, id] : queue) {
        Component* c = store_.component(id);
        if (!c || c->started_ || !c->live_ || c->destroyed_)
            continue;
        c->started_ = true;
        updateListDirty_ = true;
        c->start();
    }
}

void Lifecycle::runUpdates() {
    if (updateListDirty_) {
        updateList_.clear();
        store_.forEachObject([&](GameObject& o) {
            for (auto& c : o.components_)
                if (c->live_ && c->started_)
                    updateList_.push_back(c.get());
        });
        std::stable_sort(updateList_.begin(), updateList_.end(), [](Component* a, Component* b) {
            return a->executionOrder() < b->executionOrder();
        });
        updateListDirty_ = false;
    }
    // The list is only rebuilt at the top of this step, so walking it while
    // updates add or remove components is safe; pointers stay valid until the
    // deferred destruction at the end of the frame.
    for (Component* c : updateList_)
        if (c->live_ && !c->destroyed_)
            c->update();
}

}  // namespace engine
