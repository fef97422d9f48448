#include "platform/scene/world.h"

#include <iostream>

namespace engine {

std::uint32_t World::nextTag() {
    // Tells the ids of worlds apart (0 is never used, so id 0 names nothing);
    // after 65535 worlds tags come round again, which only weakens the check.
    static std::uint32_t last = 0;
    last = last % object_id::kWorldMask + 1;
    return last;
}

void World::log(std::string line) {
    if (events_.echo)
        std::cerr << line << '\n';
    events_.add(time_.unscaledTime(), "log", std::move(line));
}

void World::checkOwn(const GameObject& object, const char* what) const {
    ENGINE_ASSERT(&object.world() == this, what);
    (void)object;
    (void)what;
}

// --- objects -------------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
    if (parent)
        checkOwn(parent->gameObject(), "createObject was given a parent of another world");
    GameObject& o = store_.create(*this, *this, std::move(name), parent);
    lifecycle_.orderChanged();
    Transform::epoch_++;
    return o;
}

void World::attach(GameObject& object, Component& c) {
    lifecycle_.attach(object, c);
}

void World::hierarchyChanged() {
    ENGINE_ASSERT(!store_.walking(),
                  "an object was re-parented or reordered while forEachObject walked the "
                  "hierarchy; collect the objects first, then move them");
    ++hierarchyGeneration_;
    lifecycle_.orderChanged();
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // Destruction asked for by the callback waits, as during a hook, so the
    // walk never meets a freed object; lifecycle state is not the walk's own.
    Lifecycle::HookScope scope(const_cast<Lifecycle&>(lifecycle_));
    store_.forEachObject(fn);
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void World::destroy(GameObject& object) {
    checkOwn(object, "destroy was given an object of another world");
    if (&object.world() == this)
        lifecycle_.destroy(object);
}

void World::destroy(Component& component) {
    checkOwn(component.gameObject(), "destroy was given a component of another world");
    if (&component.world() == this)
        lifecycle_.destroy(component);
}

void World::dontDestroyOnLoad(GameObject& object) {
    checkOwn(object, "dontDestroyOnLoad was given an object of another world");
    if (object.transform().parent())
        object.transform().setParent(nullptr, true);
    object.persistent_ = true;
}

}  // namespace engine
