/*
 * Builds placeholder ad pictures from ordinary UI objects: a banner strip at the top and a
 * full-canvas card with a close button. Each gets its own canvas from canvasRoot(), kept across
 * scene loads, and its captions from label(). The card's button destroys the card, while the
 * banner has no control of its own and is left to whoever holds the returned root.
 */
#include "services/ad_placeholder.h"

#include "platform/scene/handle.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"

namespace lantern {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

// Above any canvas a scene is likely to use, as a network overlay would be.
constexpr int kBannerOrder = 30000;
// One above the banner, so the card covers it when both are up.
constexpr int kCardOrder = 30001;

GameObject& canvasRoot(World& world, const std::string& name, int order) {
    GameObject& root = world.createObject(name);
    root.addComponent<engine::Canvas>().sortingOrder = order;
    world.dontDestroyOnLoad(root);
    return root;
}

engine::Text& label(World& world, GameObject& parent, const std::string& text, Vec2 at, Vec2 size,
                    int fontSize, Color color) {
    // The text keeps the default centre pivot, so `at` is the caption's middle, measured from the
    // parent's position rather than its corner.
    GameObject& o = world.createObject("Caption", &parent.transform());
    o.transform().setLocalPosition({at.x, at.y, 0});
    auto& t = o.addComponent<engine::Text>();
    t.size = size;
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

}  // namespace

GameObject& createBannerPlaceholder(World& world, const std::string& caption) {
    GameObject& root = canvasRoot(world, "Ad Banner", kBannerOrder);
    GameObject& strip = world.createObject("Strip", &root.transform());
    // With the pivot on its top edge, the strip hangs from the canvas top: x 280 to 920, y 700 to
    // 800.
    strip.transform().setLocalPosition({600, 800, 0});
    auto& image = strip.addComponent<engine::Image>();
    image.size = {640, 100};
    image.pivot = {0.5f, 1};
    image.color = {0.86f, 0.86f, 0.86f, 1};
    // The parent's position is its top edge, so -50 centres the caption in the 100-unit strip.
    label(world, strip, caption, {0, -50}, {640, 100}, 28, {0.2f, 0.2f, 0.2f, 1});
    return root;
}

GameObject& createAdCardPlaceholder(World& world, const std::string& caption) {
    GameObject& root = canvasRoot(world, "Ad Card", kCardOrder);
    GameObject& back = world.createObject("Backdrop", &root.transform());
    back.transform().setLocalPosition({600, 400, 0});
    auto& backdrop = back.addComponent<engine::Image>();
    // Covers the whole reference area and takes hits by default, so presses there do not reach
    // canvases below.
    backdrop.size = {1200, 800};
    backdrop.color = {0.08f, 0.08f, 0.1f, 0.94f};
    label(world, back, caption, {0, 40}, {900, 200}, 56, {1, 1, 1, 1});

    // Created after the backdrop to lie on top of it; otherwise the backdrop would swallow the
    // press.
    GameObject& close = world.createObject("Close Ad", &root.transform());
    close.transform().setLocalPosition({1130, 730, 0});
    auto& face = close.addComponent<engine::Image>();
    face.size = {90, 90};
    face.color = {1, 1, 1, 1};
    auto& button = close.addComponent<engine::Button>();
    button.size = {0, 0};  // the face's rectangle
    // Texts take no hits, so the X does not block the button beneath it.
    label(world, close, "X", {0, 0}, {90, 90}, 48, {0.1f, 0.1f, 0.1f, 1});
    // Held as a Ref, so the listener does nothing if the card is already gone.
    engine::Ref<GameObject> card(root);
    button.addListener([card] {
        if (GameObject* c = card.get())
            c->world().destroy(*c);
    });
    return root;
}

}  // namespace lantern
