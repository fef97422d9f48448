/*
 * Turns pointer and by-name input into button clicks, and widgets into draw items. Widgets sit in
 * an unordered list; ranked() sorts them by hierarchy and caches the result, and placedWidgets()
 * filters that by activity and groups it by canvas. Drawing reads the placed list forwards and hit
 * testing reads it backwards, so both follow one order. A press is remembered in selected_ from
 * touch to release. The type registration at the end lists the fields that copies of UI components
 * carry over.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
// Accepts null. Asked both at press and at release, since a button can change while it is held.
bool pressable(const Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable;
}
}  // namespace

void UiSystem::add(Widget& w) {
    // The widget remembers its own slot, so remove needs no search.
    w.uiSlot_ = widgets_.size();
    widgets_.push_back(&w);
    ++membership_;
}

void UiSystem::remove(Widget& w) {
    // Ignores a widget that is not listed, including one removed before whose old slot now holds
    // another.
    if (w.uiSlot_ >= widgets_.size() || widgets_[w.uiSlot_] != &w)
        return;
    // The last widget fills the gap: removing B from A, B, C leaves A, C with C's slot now 1. List
    // order is lost, which is why ranked() sorts by its own keys.
    widgets_[w.uiSlot_] = widgets_.back();
    widgets_[w.uiSlot_]->uiSlot_ = w.uiSlot_;
    widgets_.pop_back();
    ++membership_;
}

namespace {

// Depth-first positions of a few objects without walking the scene: each
// object's chain of sibling positions from its root, compared as words. A
// parent's children (or the roots) are counted once, when first needed.
class HierarchyRanks {
  public:
    explicit HierarchyRanks(const World& world) : world_(world) {}

    // The third child of the second root gets the chain 1, 2. Compared as words, it comes after
    // its parent (1) and before the next root (2). The returned reference stays valid while
    // further chains are added, which the sort relies on when it compares two at once.
    const std::vector<int>& chainOf(const Transform& t) {
        auto [it, added] = chains_.try_emplace(&t);
        if (added) {
            std::vector<int>& chain = it->second;
            for (const Transform* at = &t; at; at = at->parent())
                chain.push_back(positionOf(*at));
            std::reverse(chain.begin(), chain.end());
        }
        return it->second;
    }

  private:
    int positionOf(const Transform& t) {
        auto it = positions_.find(&t);
        if (it != positions_.end())
            return it->second;
        const Transform* parent = t.parent();
        const auto& siblings = parent ? parent->children() : world_.rootTransforms();
        // One pass stores the position of every sibling, so asking for the others later is a
        // lookup.
        for (std::size_t i = 0; i < siblings.size(); ++i)
            positions_.emplace(siblings[i], static_cast<int>(i));
        it = positions_.find(&t);
        return it == positions_.end() ? -1 : it->second;
    }

    const World& world_;
    std::unordered_map<const Transform*, int> positions_;
    std::unordered_map<const Transform*, std::vector<int>> chains_;
};

}  // namespace

const std::vector<UiSystem::Ranked>& UiSystem::ranked() const {
    // Both counters must match: one moves when widgets come or go, the other when objects are
    // re-parented or reordered. The cached list holds raw pointers, so a removed widget must make
    // it stale.
    if (rankedMembership_ == membership_ && rankedHierarchy_ == world_.hierarchyGeneration())
        return ranked_;
    HierarchyRanks ranks(world_);
    // Every object that matters, in hierarchy order, gives the ranks.
    std::vector<const Transform*> objects;
    ranked_.clear();
    for (Widget* w : widgets_) {
        Canvas* c = w->canvas();
        ranked_.push_back({w, c, 0, 0});
        objects.push_back(&w->transform());
        if (c)
            objects.push_back(&c->transform());
    }
    std::sort(objects.begin(), objects.end(), [&](const Transform* a, const Transform* b) {
        return ranks.chainOf(*a) < ranks.chainOf(*b);
    });
    // Several widgets may share an object or a canvas; sorting has put the repeats side by side.
    // W1, C, W2, C becomes C, W1, W2 with ranks 0, 1, 2.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    std::unordered_map<const Transform*, int> rankOf;
    for (std::size_t i = 0; i < objects.size(); ++i)
        rankOf.emplace(objects[i], static_cast<int>(i));
    for (Ranked& r : ranked_) {
        r.rank = rankOf[&r.widget->transform()];
        // A widget outside any canvas gets -1 here, and placedWidgets leaves it out.
        r.canvasRank = r.canvas ? rankOf[&r.canvas->transform()] : -1;
    }
    // Widgets of one object keep the order they were added in.
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        // The id settles the tie, because the swap in remove may have shuffled widgets_.
        return a.widget->id() < b.widget->id();
    });
    rankedMembership_ = membership_;
    rankedHierarchy_ = world_.hierarchyGeneration();
    return ranked_;
}

std::vector<UiSystem::Placed> UiSystem::placedWidgets() const {
    std::vector<Placed> out;
    const ScreenRect viewport = world_.render().viewport();
    const auto& all = ranked();
    out.reserve(all.size());
    // Activity is tested on each call and kept out of the cache, so switching a widget or canvas
    // on or off needs no new ranking.
    for (const Ranked& r : all)
        if (r.widget->isActiveAndEnabled() && r.canvas && r.canvas->isActiveAndEnabled())
            out.push_back({r.widget, r.canvas, r.rank, r.canvasRank,
                           canvasMapping(viewport, r.canvas->referenceResolution)});
    // Canvases by sorting order, then hierarchy order; widgets in hierarchy
    // order within their canvas.
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
        // Only canvases are compared; the order of widgets within one comes from ranked() and
        // survives because the sort is stable.
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.canvasIndex < b.canvasIndex;
    });
    return out;
}

CanvasMapping UiSystem::mappingOf(const Canvas& canvas) const {
    return canvasMapping(world_.render().viewport(), canvas.referenceResolution);
}

// Works for inactive widgets too; one without a canvas gets a default rectangle.
ScreenRect UiSystem::screenRectOf(const Widget& widget) const {
    const Canvas* c = widget.canvas();
    if (!c)
        return {};
    return mappingOf(*c).toScreen(widget.canvasRect());
}

// The last placed widget containing the point wins, even if it is no button, and so blocks
// whatever lies under it. Widgets with raycastTarget off are passed over.
Widget* UiSystem::hitTest(Vec2 screen) const {
    const auto placed = placedWidgets();
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->widget->raycastTarget && it->screenRect().contains(screen))
            return it->widget;
    return nullptr;
}

bool UiSystem::isOverElement(Vec2 screen) const {
    return hitTest(screen) != nullptr;
}

Button* UiSystem::buttonAt(Vec2 screen) const {
    Widget* hit = hitTest(screen);
    if (!hit)
        return nullptr;
    // An icon or label on a button presses the button.
    Button* b = hit->gameObject().getComponentInParent<Button>();
    // A disabled or non-interactable button still absorbs the press: nothing behind it is tried.
    return pressable(b) ? b : nullptr;
}

// A held button that was disabled or is gone counts as no selection.
Button* UiSystem::selected() const {
    Button* b = selected_.get();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

// Follows the first touch alone. A click needs press and release on the same button: pressing A
// and releasing on B clicks neither, while sliding off A and back before release still clicks it.
void UiSystem::handlePointer(const FrameInput& frame) {
    if (frame.touches.empty()) {
        selected_ = {};  // the finger vanished without a release
        return;
    }
    const Touch& t = frame.touches.front();
    switch (t.phase) {
        case TouchPhase::Began:
            selected_ = buttonAt(t.position);
            break;
        case TouchPhase::Ended: {
            Button* held = selected();
            // Cleared before the click, so whatever the click runs already finds no selection.
            selected_ = {};
            if (held && pressable(held) && buttonAt(t.position) == held)
                held->click();
            break;
        }
        case TouchPhase::Cancelled:
            selected_ = {};
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Drops a button disabled during the hold for good; enabling it again before the
            // release does not revive the press.
            if (!selected())
                selected_ = {};
            break;
    }
}

// Makes no hit test, so a button covered by another widget can still be clicked this way. Each
// refusal is logged with its own reason, which is why the two halves of pressable are tested
// apart.
bool UiSystem::clickByName(std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    GameObject* o = world_.find(name);
    if (!o) {
        world_.log("UI click on " + quoted + " ignored: no active object of that name");
        return false;
    }
    Button* b = o->getComponent<Button>();
    if (!b) {
        world_.log("UI click on " + quoted + " ignored: it has no button");
        return false;
    }
    if (!b->isActiveAndEnabled()) {
        world_.log("UI click on " + quoted + " ignored: the button is disabled");
        return false;
    }
    if (!b->interactable) {
        world_.log("UI click on " + quoted + " ignored: the button is not interactable");
        return false;
    }
    b->click();
    return true;
}

void UiSystem::step(const FrameInput& frame) {
    handlePointer(frame);
    // Names are looked up one at a time, after the previous click has run; if that click disables
    // the next button, the next name is logged and skipped.
    for (const std::string& name : frame.clickedButtons)
        clickByName(name);
}

std::vector<DrawItem> UiSystem::drawItems() const {
    std::vector<DrawItem> items;
    appendDrawItems(items);
    return items;
}

// Adds to the list without clearing it, so UI items can join those already there.
void UiSystem::appendDrawItems(std::vector<DrawItem>& items) const {
    for (const Placed& p : placedWidgets()) {
        DrawItem item;
        item.component = p.widget;
        item.componentId = p.widget->id();
        item.layerRank = DrawItem::kUiRank;
        item.order = p.canvas->sortingOrder;
        item.hierarchyIndex = p.hierarchyIndex;
        item.screenRect = p.screenRect();
        item.uiScale = p.mapping.scale;
        if (const auto* img = dynamic_cast<const Image*>(p.widget)) {
            item.kind = DrawKind::Image;
            item.color = img->color;
            item.sprite = img->sprite.get();
        } else if (const auto* txt = dynamic_cast<const Text*>(p.widget)) {
            item.kind = DrawKind::Text;
            item.color = txt->color;
        } else {
            continue;  // buttons are hit areas; their images draw them
        }
        items.push_back(item);
    }
}

namespace {
// Every widget has a rectangle and may take pointer hits.
template <class W>
TypeBuilder<W> addWidget(TypeRegistry& r, std::string name) {
    // Returns the builder, so each widget type chains its own fields after the shared ones.
    TypeBuilder<W> b = r.add<W>(std::move(name));
    b.template field<&W::size>("size")
        .template field<&W::pivot>("pivot")
        .template field<&W::raycastTarget>("raycastTarget");
    return b;
}
}  // namespace

// World::instantiate copies just the fields named for a type, so a new configurable member must be
// added here to reach copies. The registered name may differ from the member: Image::fill goes by
// "fillAmount".
void registerUiTypes(TypeRegistry& r) {
    r.add<Canvas>("Canvas")
        .field<&Canvas::referenceResolution>("referenceResolution")
        .field<&Canvas::sortingOrder>("sortingOrder");
    addWidget<Image>(r, "Image")
        .field<&Image::sprite>("sprite")
        .field<&Image::color>("color")
        .field<&Image::type>("type")
        .field<&Image::fillMethod>("fillMethod")
        .field<&Image::fill>("fillAmount");
    addWidget<Button>(r, "Button")
        .field<&Button::interactable>("interactable")
        .field<&Button::onClick>("onClick");
    addWidget<Text>(r, "Text")
        .field<&Text::text>("text")
        .field<&Text::fontSize>("fontSize")
        .field<&Text::color>("color")
        .field<&Text::alignment>("alignment");
}

}  // namespace engine
