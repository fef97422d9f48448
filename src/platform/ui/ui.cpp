#include "platform/ui/ui.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
bool pressable(const Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable;
}
}  // namespace

std::vector<UiSystem::Placed> UiSystem::placedWidgets() const {
    std::vector<Placed> out;
    std::unordered_map<std::uint64_t, int> canvasIndex;
    const ScreenRect viewport = world_.render().viewport();
    int index = 0;
    world_.forEachObject([&](GameObject& o) {
        const int here = index++;
        if (o.destroyed() || !o.activeInHierarchy())
            return;
        for (const auto& owned : o.components()) {
            if (auto* c = dynamic_cast<Canvas*>(owned.get()))
                canvasIndex.emplace(c->id(), here);
            auto* w = dynamic_cast<Widget*>(owned.get());
            if (!w || !w->isActiveAndEnabled())
                continue;
            Canvas* c = w->canvas();
            if (!c || !c->isActiveAndEnabled())
                continue;
            out.push_back({w, c, here, canvasMapping(viewport, c->referenceResolution)});
        }
    });
    // A canvas is visited before the widgets under it, so every index is known.
    std::stable_sort(out.begin(), out.end(), [&](const Placed& a, const Placed& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return canvasIndex[a.canvas->id()] < canvasIndex[b.canvas->id()];
    });
    return out;
}

CanvasMapping UiSystem::mappingOf(const Canvas& canvas) const {
    return canvasMapping(world_.render().viewport(), canvas.referenceResolution);
}

ScreenRect UiSystem::screenRectOf(const Widget& widget) const {
    const Canvas* c = widget.canvas();
    if (!c)
        return {};
    return mappingOf(*c).toScreen(widget.canvasRect());
}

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
    return pressable(b) ? b : nullptr;
}

Button* UiSystem::selected() const {
    Button* b = selected_.get();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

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
            if (!selected())
                selected_ = {};
            break;
    }
}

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
    for (const std::string& name : frame.clickedButtons)
        clickByName(name);
}

std::vector<DrawItem> UiSystem::drawItems() const {
    std::vector<DrawItem> items;
    appendDrawItems(items);
    return items;
}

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
    TypeBuilder<W> b = r.add<W>(std::move(name));
    b.template field<&W::size>("size")
        .template field<&W::pivot>("pivot")
        .template field<&W::raycastTarget>("raycastTarget");
    return b;
}
}  // namespace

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
