// World::instantiate: copies go through the type registry, which knows the
// configured fields of every component type.
#include <vector>

#include "platform/base/check.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// Filled in depth-first order, parent before children, so the first job is the root of the copy.
struct CopyJob {
    const GameObject* original;
    GameObject* copy;
};

// The object tree with its name, tag, layer, placement and, where the
// registry knows their type, its components (fields are copied afterwards,
// once every copy exists, so references can be redirected).
void copyTree(World& w, const GameObject& original, Transform* parent, std::vector<CopyJob>& jobs,
              IdRemap& remap, const TypeRegistry* types) {
    GameObject& copy = w.createObject(original.name(), parent);
    copy.setTag(original.tag());
    copy.setLayer(original.layer());
    const Transform& ot = original.transform();
    copy.transform().setLocalPosition(ot.localPosition());
    copy.transform().setLocalRotation(ot.localRotation());
    copy.transform().setLocalScale(ot.localScale());
    // Object and component ids go into one map; it must hold the whole subtree before the first
    // field is copied, or a reference to a later sibling would miss its copy.
    remap[original.id()] = copy.id();
    jobs.push_back({&original, &copy});
    for (auto& c : original.components()) {
        if (c->destroyed())
            continue;
        const TypeInfo* info = types ? types->of(*c) : nullptr;
        ENGINE_ASSERT(info, "instantiate met a component whose type is not registered");
        if (!info) {
            w.log("instantiate: a component of \"" + w.pathOf(original) +
                  "\" is of a type that is not registered; the copy has none");
            continue;
        }
        Component& made = copy.addComponent(info->create());
        made.setEnabledSilently(c->enabled());
        remap[c->id()] = made.id();
    }
    for (Transform* ch : ot.children())
        copyTree(w, ch->gameObject(), &copy.transform(), jobs, remap, types);
}

}  // namespace

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    checkOwn(original, "instantiate was given an object of another world to copy");
    ENGINE_ASSERT(types_, "instantiate needs a type registry (World::setTypeRegistry)");
    if (!types_)
        log("instantiate: no type registry; \"" + pathOf(original) +
            "\" is copied without components");
    const bool wasBuilding = lifecycle_.building();
    // Holds lifecycle steps back, so no awake or onEnable sees a copy whose fields are not filled
    // in yet.
    lifecycle_.setBuilding(true);
    std::vector<CopyJob> jobs;
    IdRemap remap;
    copyTree(*this, original, parent, jobs, remap, types_);
    GameObject& root = *jobs.front().copy;
    // With no parent, local and world placement are the same, so the original's world values are
    // used. An unrotated, unscaled original at local x 2 under a parent at x 10 gives a copy at x
    // 12.
    if (!parent) {
        root.transform().setLocalPosition(original.transform().position());
        root.transform().setLocalRotation(original.transform().rotation());
        root.transform().setLocalScale(original.transform().lossyScale());
    }
    for (auto& job : jobs) {
        const auto& src = job.original->components();
        const auto& dst = job.copy->components();
        // Index into the copy's components, advanced only for source components that copyTree gave
        // a counterpart. The skip tests here must match the ones there: with an unregistered type
        // between A and B, the copy holds A and B, and B is met at d = 1.
        std::size_t d = 0;
        for (auto& c : src) {
            if (c->destroyed())
                continue;
            const TypeInfo* info = types_ ? types_->of(*c) : nullptr;
            if (!info || d >= dst.size())
                continue;
            for (auto& f : info->fields)
                f.copy(*dst[d], *c, remap);
            ++d;
        }
        // Written straight to the field, without the activity notice; activation below acts on the
        // result.
        job.copy->activeSelf_ = job.original->activeSelf();
    }
    // When the caller was already building, the copy stays held back and the caller's own
    // activation wakes it with the rest.
    lifecycle_.setBuilding(wasBuilding);
    if (!wasBuilding)
        activateSubtree(root);
    return root;
}

}  // namespace engine
