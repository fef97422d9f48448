/*
 * Merges two sequences into one painting order: the draw list, taken in the order it arrives, and
 * the active particle systems that have live particles, sorted here by layer rank, order and
 * hierarchy position. The merge is a single pass, so it relies on the list's world items already
 * ascending by those same three keys.
 */
#include "platform/backend/sdl/draw_order.h"

#include <algorithm>
#include <tuple>

#include "platform/anim/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine::sdl {

std::vector<PaintItem> paintOrder(World& world) {
    const std::vector<DrawItem> list = world.render().buildDrawList();

    // Hierarchy positions are counted the way the draw list counts them:
    // every object of the depth-first walk, inactive ones included.
    struct Emitter {
        const ParticleSystem* system;
        int rank, order, hierarchyIndex;
    };
    std::vector<Emitter> emitters;
    int index = 0;
    world.forEachObject([&](GameObject& o) {
        // Counted before the early return, so skipped objects still use up a position.
        const int here = index++;
        if (o.destroyed() || !o.activeInHierarchy())
            return;
        for (const ParticleSystem* p : o.getComponents<ParticleSystem>())
            if (p->isActiveAndEnabled() && !p->particles().empty())
                emitters.push_back(
                    {p, sortingLayerRank(p->sortingLayerName).value_or(0), p->sortingOrder, here});
    });
    // Stable, so several systems on one object keep their component order.
    std::stable_sort(emitters.begin(), emitters.end(), [](const Emitter& a, const Emitter& b) {
        return std::tie(a.rank, a.order, a.hierarchyIndex) <
               std::tie(b.rank, b.order, b.hierarchyIndex);
    });

    std::vector<PaintItem> out;
    out.reserve(list.size() + emitters.size());
    auto next = emitters.begin();
    for (const DrawItem& d : list) {
        const bool world = d.layerRank != DrawItem::kUiRank;
        // The first UI item releases every system still waiting, which keeps particles beneath the
        // UI. On an exact tie the draw item goes first.
        while (next != emitters.end() &&
               (!world || std::tie(next->rank, next->order, next->hierarchyIndex) <
                              std::tie(d.layerRank, d.order, d.hierarchyIndex))) {
            out.push_back({{}, next->system});
            ++next;
        }
        out.push_back({d, nullptr});
    }
    for (; next != emitters.end(); ++next)
        out.push_back({{}, next->system});
    return out;
}

}  // namespace engine::sdl
