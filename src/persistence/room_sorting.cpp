/*
 * Finds the sorting layer an object is drawn on by searching its subtree for a renderer, and
 * limits 64-bit values to int. The search has an active-only mode and one that ignores activity.
 */
#include "persistence/room_sorting.h"

#include <cmath>
#include <limits>

#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"

namespace lantern {

namespace {

// Depth first, stopping at the first match: a save asks this of every listed
// prop in the frame of a door press.
template <class R>
const R* firstIn(const engine::GameObject& o, bool includeInactive) {
    // The object's own flag is enough here: firstRenderer has checked the ancestors, and an
    // inactive object ends the search of its whole branch.
    if (!includeInactive && !o.activeSelf())
        return nullptr;
    // The cast also accepts types derived from R. Components marked destroyed can still be listed,
    // so they are skipped.
    for (const auto& c : o.components())
        if (auto* r = dynamic_cast<const R*>(c.get()); r && !c->destroyed())
            return r;
    for (const engine::Transform* child : o.transform().children())
        if (const R* r = firstIn<R>(child->gameObject(), includeInactive))
            return r;
    return nullptr;
}

template <class R>
const R* firstRenderer(const engine::GameObject& o, bool includeInactive) {
    if (!includeInactive && !o.activeInHierarchy())
        return nullptr;
    return firstIn<R>(o, includeInactive);
}

}  // namespace

// Clamps before the cast, which would not keep an out-of-range value: 3,000,000,000 gives
// 2,147,483,647 where int has 32 bits.
int clampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string drawnLayerOf(const engine::GameObject& object) {
    // Both renderer types are tried among active objects before inactive ones count, so a visible
    // skinned mesh wins over a hidden sprite.
    for (bool includeInactive : {false, true}) {
        if (auto* r = firstRenderer<engine::SpriteRenderer>(object, includeInactive))
            return r->sortingLayerName;
        if (auto* m = firstRenderer<engine::SkinnedSpriteMesh>(object, includeInactive))
            return m->sortingLayerName;
    }
    return "Default";
}

}  // namespace lantern
