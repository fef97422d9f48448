/*
 * Answers per-frame questions from the current world state: which camera is main, how pixels map
 * to the world, what to draw and in what order. Cameras and overlay owners are held as component
 * ids and looked up at each use, so a destroyed one is found missing instead of being reached
 * through a dangling pointer. The screen mapping, viewport and background all go through
 * mainCamera(), so they follow a camera change at once. World renderers are sorted before UI items
 * are appended, while overlay hooks run and are sorted apart in paintOverlay().
 */
#include "platform/render/render.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
// Until a main camera exists: centred at the origin, 5 units half-height.
constexpr float kDefaultOrthoSize = 5;
}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {}
RenderSystem::~RenderSystem() = default;

// --- camera and screen -------------------------------------------------------

void RenderSystem::addCamera(Camera& c) {
    cameras_.push_back(c.id());
}

void RenderSystem::removeCamera(Camera& c) {
    std::erase(cameras_, c.id());
}

Camera* RenderSystem::mainCamera() const {
    Camera* firstEnabled = nullptr;
    // Ids are in joining order, so the first tagged match can return at once, while an untagged
    // camera is only remembered until the whole list has been searched.
    for (std::uint64_t id : cameras_) {
        auto* c = dynamic_cast<Camera*>(world_.component(id));
        if (!c || !c->isActiveAndEnabled())
            continue;
        if (c->gameObject().compareTag("MainCamera"))
            return c;
        if (!firstEnabled)
            firstEnabled = c;
    }
    return firstEnabled;
}

int RenderSystem::screenWidth() const {
    return world_.input().screenWidth();
}
int RenderSystem::screenHeight() const {
    return world_.input().screenHeight();
}

ViewMapping RenderSystem::viewMapping() const {
    ViewMapping m;
    const int w = screenWidth(), h = screenHeight();
    if (const Camera* cam = mainCamera()) {
        m.center = cam->transform().position().xy();
        m.halfHeight = cam->orthographicSize;
        m.aspect = cam->aspect();
    } else {
        m.halfHeight = kDefaultOrthoSize;
        // With no camera the view takes the screen's shape, so 1600 × 900 gives about 1.78 and no
        // bars; a height of 0 falls back to 1 to avoid dividing by it.
        m.aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    }
    m.viewport = letterboxViewport(w, h, m.aspect);
    return m;
}

ScreenRect RenderSystem::viewport() const {
    return viewMapping().viewport;
}

Vec3 RenderSystem::screenToWorld(Vec2 screen) const {
    return viewMapping().toWorld(screen);
}

Vec2 RenderSystem::worldToScreen(Vec3 p) const {
    return viewMapping().toScreen(p);
}

Color RenderSystem::backgroundColor() const {
    const Camera* cam = mainCamera();
    return cam ? cam->backgroundColor : Color{0, 0, 0, 1};
}

// --- draw list -----------------------------------------------------------------

int RenderSystem::layerRankOf(const Renderer& r) const {
    if (auto rank = sortingLayerRank(r.sortingLayerName))
        return *rank;
    // insert().second is true only the first time a name goes in, which keeps a bad name from
    // logging on every frame.
    if (unknownLayersLogged_.insert(r.sortingLayerName).second)
        world_.log("Sorting layer \"" + r.sortingLayerName + "\" is unknown; drawn as \"Default\"");
    return 0;
}

std::vector<DrawItem> RenderSystem::buildDrawList() const {
    std::vector<DrawItem> items;
    int index = 0;
    world_.forEachObject([&](GameObject& o) {
        // Counted before the skips below, so an inactive object still uses up a number and the
        // others keep their walk position.
        const int here = index++;
        if (o.destroyed() || !o.activeInHierarchy())
            return;
        for (const auto& owned : o.components()) {
            const auto* r = dynamic_cast<const Renderer*>(owned.get());
            if (!r || !r->isActiveAndEnabled())
                continue;
            DrawItem item;
            item.component = r;
            item.componentId = r->id();
            item.layerRank = layerRankOf(*r);
            item.order = r->sortingOrder;
            item.hierarchyIndex = here;
            item.bounds = r->bounds();
            if (const auto* s = dynamic_cast<const SpriteRenderer*>(r)) {
                item.kind = DrawKind::Sprite;
                item.color = s->color;
                // A plain pointer: the component's shared_ptr owns the sprite, so the item is good
                // only while the component holds that sprite.
                item.sprite = s->sprite.get();
            } else if (const auto* m = dynamic_cast<const SkinnedSpriteMesh*>(r)) {
                item.kind = DrawKind::SkinnedMesh;
                item.color = m->color;
                item.sprite = m->sprite.get();
            } else if (const auto* l = dynamic_cast<const LineRenderer*>(r)) {
                item.kind = DrawKind::Line;
                item.color = l->materialColor();
            } else {
                // A renderer of some other kind has no DrawKind, so it is left out of the list.
                continue;
            }
            items.push_back(item);
        }
    });
    // Rank decides before order: rank 0 with order 9 comes before rank 1 with order 0. The sort
    // must be stable, as full ties keep the order of the walk, and of components within one
    // object.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layerRank != b.layerRank)
            return a.layerRank < b.layerRank;
        return a.order < b.order;
    });
    // Appended after the sort, so UI items keep the order their source gives them.
    if (ui_)
        ui_->appendDrawItems(items);
    return items;
}

// --- overlay -------------------------------------------------------------------

int RenderSystem::addOverlay(std::uint64_t ownerComponentId,
                             std::function<void(OverlayPainter&)> hook) {
    // Handles count up from 1 and are not reused, so an old handle can't remove a later hook.
    const int handle = nextOverlay_++;
    overlays_.push_back({handle, ownerComponentId, std::move(hook)});
    return handle;
}

void RenderSystem::removeOverlay(int handle) {
    std::erase_if(overlays_, [&](const OverlayHook& h) { return h.handle == handle; });
}

void RenderSystem::removeOverlays(std::uint64_t ownerComponentId) {
    std::erase_if(overlays_, [&](const OverlayHook& h) { return h.owner == ownerComponentId; });
}

std::vector<OverlayCommand> RenderSystem::paintOverlay() {
    // Owners destroyed since the last paint take their hooks with them.
    std::erase_if(overlays_, [&](const OverlayHook& h) {
        return h.owner != 0 && world_.component(h.owner) == nullptr;
    });
    std::vector<OverlayCommand> all;
    std::vector<int> handles;
    for (const OverlayHook& h : overlays_)
        handles.push_back(h.handle);
    // A hook may add or remove hooks; walk the handles taken before the first call.
    for (int handle : handles) {
        auto it = std::find_if(overlays_.begin(), overlays_.end(),
                               [&](const OverlayHook& h) { return h.handle == handle; });
        if (it == overlays_.end())
            continue;
        // Checked again for each hook, as one run earlier in this loop may have destroyed or
        // disabled this owner. A disabled owner only skips its turn and keeps its hook.
        if (it->owner != 0) {
            Component* owner = world_.component(it->owner);
            if (!owner || !owner->isActiveAndEnabled())
                continue;
        }
        OverlayPainter painter(screenWidth(), screenHeight());
        auto fn = it->fn;  // the hook may remove itself while running
        // The call may add hooks and reallocate overlays_, so `it` must not be used after this.
        fn(painter);
        auto& cmds = painter.commands();
        all.insert(all.end(), cmds.begin(), cmds.end());
    }
    // Higher depth goes first and so ends up behind: depths 0, 5, 0 come out as 5, 0, 0, with the
    // two zeros still in call order.
    std::stable_sort(all.begin(), all.end(), [](const OverlayCommand& a, const OverlayCommand& b) {
        return a.depth > b.depth;
    });
    return all;
}

// --- types -----------------------------------------------------------------------

void registerRenderTypes(TypeRegistry& r) {
    // The strings are the names scene files use and need not match the members, so a member can be
    // renamed freely, but changing a string breaks scene files that use it.
    r.add<SpriteRenderer>("SpriteRenderer")
        .field<&SpriteRenderer::sprite>("sprite")
        .field<&SpriteRenderer::color>("color")
        .field<&SpriteRenderer::sortingLayerName>("sortingLayerName")
        .field<&SpriteRenderer::sortingOrder>("sortingOrder")
        .field<&SpriteRenderer::drawMode>("drawMode")
        .field<&SpriteRenderer::size>("size")
        .field<&SpriteRenderer::flipX>("flipX");
    r.add<SkinnedSpriteMesh>("SkinnedSpriteMesh")
        .field<&SkinnedSpriteMesh::sprite>("sprite")
        .field<&SkinnedSpriteMesh::color>("color")
        .field<&SkinnedSpriteMesh::sortingLayerName>("sortingLayerName")
        .field<&SkinnedSpriteMesh::sortingOrder>("sortingOrder")
        .field<&SkinnedSpriteMesh::mesh>("mesh")
        .field<&SkinnedSpriteMesh::bones>("bones");
    r.add<LineRenderer>("LineRenderer")
        .field<&LineRenderer::positions>("positions")
        .field<&LineRenderer::startWidth>("startWidth")
        .field<&LineRenderer::endWidth>("endWidth")
        .field<&LineRenderer::startColor>("startColor")
        .field<&LineRenderer::endColor>("endColor")
        .field<&LineRenderer::material>("material")
        .field<&LineRenderer::ownColor>("materialColor")
        .field<&LineRenderer::useWorldSpace>("useWorldSpace")
        .field<&LineRenderer::sortingLayerName>("sortingLayerName")
        .field<&LineRenderer::sortingOrder>("sortingOrder");
    r.add<Camera>("Camera")
        .field<&Camera::orthographicSize>("orthographicSize")
        .field<&Camera::fixedAspect>("aspect")
        .field<&Camera::backgroundColor>("backgroundColor");
}

}  // namespace engine
