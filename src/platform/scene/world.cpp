#include "platform/scene/world.h"

#include <algorithm>
#include <cassert>
#include <iostream>

#include "platform/scene/type_registry.h"

namespace engine {

namespace {
void collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        collectSubtree(c->gameObject(), out);
}
}  // namespace

GameObject* resolveObject(std::uint64_t id) {
    return World::current() ? World::current()->object(id) : nullptr;
}
Component* resolveComponent(std::uint64_t id) {
    return World::current() ? World::current()->component(id) : nullptr;
}

World* World::current() {
    return current_;
}

void World::setTypeRegistry(const TypeRegistry* types) {
    types_ = types;
}

void World::log(std::string line) {
    if (events_.echo)
        std::cerr << line << '\n';
    events_.add(time_.unscaledTime(), "log", std::move(line));
}

// --- objects ---------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
    std::uint64_t id = nextId_++;
    auto owned = std::make_unique<GameObject>(*this, id, std::move(name));
    GameObject& o = *owned;
    objects_.emplace(id, std::move(owned));
    if (parent) {
        o.transform().parent_ = parent;
        parent->children_.push_back(&o.transform());
    } else {
        roots_.push_back(&o.transform());
    }
    hierarchyChanged();
    Transform::epoch_++;
    return o;
}

void World::linkRoot(GameObject& o) {
    roots_.push_back(&o.transform());
}
void World::unlinkRoot(GameObject& o) {
    std::erase(roots_, &o.transform());
}

GameObject* World::object(std::uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

Component* World::component(std::uint64_t id) const {
    auto it = components_.find(id);
    return it == components_.end() ? nullptr : it->second;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        fn(t->gameObject());
        const auto& ch = t->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(*it);
    }
}

GameObject* World::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = findPath(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    GameObject* hit = nullptr;
    forEachObject([&](GameObject& o) {
        if (!hit && !o.destroyed() && o.name() == name && o.activeInHierarchy())
            hit = &o;
    });
    return hit;
}

GameObject* World::findPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* r : roots_) {
        if (r->gameObject().name() != head)
            continue;
        if (slash == std::string_view::npos)
            return &r->gameObject();
        if (Transform* t = r->find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (!o.destroyed() && o.tag() == tag && o.activeInHierarchy())
            out.push_back(&o);
    });
    return out;
}

std::string World::pathOf(const GameObject& object) const {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

void World::dontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent())
        object.transform().setParent(nullptr, true);
    object.persistent_ = true;
}

// --- lifecycle ---------------------------------------------------------------

// Lifecycle hooks may destroy objects (even their own) outside a frame. While
// any hook is on the stack, destruction waits, so no caller up the stack holds
// a freed object; the outermost scope flushes.
class World::HookScope {
  public:
    explicit HookScope(World& w) : w_(w) { ++w_.hookDepth_; }
    ~HookScope() {
        if (--w_.hookDepth_ == 0 && !w_.inFrame_)
            w_.flushDestroyed();
    }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

  private:
    World& w_;
};

void World::attachComponent(GameObject& o, Component& c) {
    c.owner_ = &o;
    c.id_ = nextId_++;
    components_.emplace(c.id_, &c);
    HookScope scope(*this);
    c.engineAttach();
    if (!batchActivation_)
        refreshComponent(c);
}

void World::refreshComponent(Component& c) {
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

void World::refreshActivation(GameObject& root) {
    activateRoots({&root});
}

void World::activateRoots(const std::vector<GameObject*>& roots) {
    if (batchActivation_)
        return;
    HookScope scope(*this);
    std::vector<GameObject*> objs;
    for (GameObject* root : roots)
        collectSubtree(*root, objs);
    std::vector<std::uint64_t> ids;
    for (GameObject* o : objs)
        for (auto& c : o->components_)
            ids.push_back(c->id_);
    // Pass 1: every creation step, so enable steps may rely on siblings' awake.
    for (auto id : ids) {
        Component* c = component(id);
        if (c && !c->destroyed_ && !c->awoken_ && c->owner_->activeInHierarchy()) {
            c->awoken_ = true;
            c->awake();
        }
    }
    // Pass 2: enable and disable steps.
    for (auto id : ids)
        if (Component* c = component(id))
            refreshComponent(*c);
}

void World::activateSubtree(GameObject& root) {
    refreshActivation(root);
}

void World::destroy(GameObject& object) {
    if (object.destroyed_)
        return;
    std::vector<GameObject*> objs;
    collectSubtree(object, objs);
    for (GameObject* o : objs)
        o->destroyed_ = true;
    pendingDestroyObjects_.push_back(object.id());
    if (!inFrame_ && hookDepth_ == 0)
        flushDestroyed();
}

void World::destroy(Component& component) {
    if (component.destroyed_)
        return;
    component.destroyed_ = true;
    pendingDestroyComponents_.push_back(component.id());
    if (!inFrame_ && hookDepth_ == 0)
        flushDestroyed();
}

void World::destroyNow(GameObject& root) {
    std::vector<GameObject*> objs;
    collectSubtree(root, objs);
    std::vector<Component*> comps;
    for (GameObject* o : objs)
        for (auto& c : o->components_)
            comps.push_back(c.get());
    for (Component* c : comps)
        if (c->live_) {
            c->live_ = false;
            c->onDisable();
        }
    for (Component* c : comps) {
        if (c->awoken_)
            c->onDestroy();
        routines_.stopAll(c->id_);
        c->engineDetach();
        components_.erase(c->id_);
    }
    root.transform().detachFromParent();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
        objects_.erase((*it)->id());
    updateListDirty_ = true;
    Transform::epoch_++;
}

void World::flushDestroyed() {
    // Destroy steps that destroy more only queue it; this loop takes it up.
    if (flushing_)
        return;
    flushing_ = true;
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto comps = std::exchange(pendingDestroyComponents_, {});
        for (auto id : comps) {
            Component* c = component(id);
            if (!c)
                continue;
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
            if (c->awoken_)
                c->onDestroy();
            routines_.stopAll(id);
            c->engineDetach();
            components_.erase(id);
            auto& list = c->owner_->components_;
            std::erase_if(list, [&](const auto& p) { return p.get() == c; });
            updateListDirty_ = true;
        }
        auto objs = std::exchange(pendingDestroyObjects_, {});
        for (auto id : objs)
            if (GameObject* o = object(id))
                destroyNow(*o);
    }
    flushing_ = false;
}

void World::clearScene() {
    std::vector<GameObject*> doomed;
    for (Transform* t : roots_)
        if (!t->gameObject().persistent_)
            doomed.push_back(&t->gameObject());
    for (GameObject* o : doomed)
        o->destroyed_ = true;
    // Unlink them all in one pass, so each destruction below does not search
    // the root list again (that made clearing quadratic in the roots).
    std::erase_if(roots_, [](Transform* t) { return !t->gameObject().persistent_; });
    for (GameObject* o : doomed)
        destroyNow(*o);
    flushDestroyed();
    pendingStart_.clear();
}

void World::runStarts() {
    auto ids = std::exchange(pendingStart_, {});
    // Enable order is hierarchy order; the execution order comes first.
    std::vector<std::pair<int, std::uint64_t>> queue;
    queue.reserve(ids.size());
    for (auto id : ids)
        if (Component* c = component(id))
            queue.emplace_back(c->executionOrder(), id);
    std::stable_sort(queue.begin(), queue.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto [order, id] : queue) {
        Component* c = component(id);
        if (!c || c->started_ || !c->live_ || c->destroyed_)
            continue;
        c->started_ = true;
        updateListDirty_ = true;
        c->start();
    }
}

void World::runUpdates() {
    if (updateListDirty_) {
        updateList_.clear();
        forEachObject([&](GameObject& o) {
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

namespace engine {

namespace {
struct CopyJob {
    const GameObject* original;
    GameObject* copy;
};

void copyTree(World& w, const GameObject& original, Transform* parent, std::vector<CopyJob>& jobs,
              IdRemap& remap, const TypeRegistry& types) {
    GameObject& copy = w.createObject(original.name(), parent);
    copy.setTag(original.tag());
    copy.setLayer(original.layer());
    const Transform& ot = original.transform();
    copy.transform().setLocalPosition(ot.localPosition());
    copy.transform().setLocalRotation(ot.localRotation());
    copy.transform().setLocalScale(ot.localScale());
    remap[original.id()] = copy.id();
    jobs.push_back({&original, &copy});
    for (auto& c : original.components()) {
        if (c->destroyed())
            continue;
        const TypeInfo* info = types.of(*c);
        assert(info && "instantiate: component type not registered");
        if (!info)
            continue;
        Component& made = copy.addComponent(info->create());
        made.setEnabledSilently(c->enabled());
        remap[c->id()] = made.id();
    }
    for (Transform* ch : ot.children())
        copyTree(w, ch->gameObject(), &copy.transform(), jobs, remap, types);
}
}  // namespace

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    assert(types_ && "instantiate needs a type registry");
    const bool wasBatch = batchActivation_;
    batchActivation_ = true;
    std::vector<CopyJob> jobs;
    IdRemap remap;
    copyTree(*this, original, parent, jobs, remap, *types_);
    GameObject& root = *jobs.front().copy;
    if (!parent) {
        root.transform().setLocalPosition(original.transform().position());
        root.transform().setLocalRotation(original.transform().rotation());
        root.transform().setLocalScale(original.transform().lossyScale());
    }
    for (auto& job : jobs) {
        const auto& src = job.original->components();
        const auto& dst = job.copy->components();
        std::size_t d = 0;
        for (auto& c : src) {
            if (c->destroyed())
                continue;
            const TypeInfo* info = types_->of(*c);
            if (!info || d >= dst.size())
                continue;
            for (auto& f : info->fields)
                f.copy(*dst[d], *c, remap);
            ++d;
        }
        job.copy->activeSelf_ = job.original->activeSelf();
    }
    batchActivation_ = wasBatch;
    if (!batchActivation_)
        activateSubtree(root);
    return root;
}

}  // namespace engine
