/*
 * Reads the first touch once per frame and raises at most one class-wide event for it, chosen by
 * the touch's phase. On enabling, it also measures the background and stores half its height in a
 * static that other components read. Further fingers are ignored.
 */
#include "core/main_script.h"

#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {

void MainScript::resetClassWideState() {
    instance = {};
    maxHeightFromCenter = 0;
    OnMouseDown.clear();
    OnMouseMoved.clear();
    OnMouseEnded.clear();
}

void MainScript::awake() {
    instance = this;
}

void MainScript::onEnable() {
    engine::Transform* bg = bgTransform.get();
    auto* renderer = bg ? bg->gameObject().getComponent<engine::SpriteRenderer>() : nullptr;
    if (!renderer) {
        // The height stays as it was; sorting and drag limits then use the
        // previous room's value (or 0), which is wrong but harmless.
        world().log(world().pathOf(gameObject()) +
                    (bg ? ": MainScript background \"" + world().pathOf(bg->gameObject()) +
                              "\" has no SpriteRenderer; room height not set"
                        : std::string(": MainScript has no bgTransform; room height not set")));
        return;
    }
    // A background 10 units high gives 5, the distance from its centre to its top or bottom edge.
    maxHeightFromCenter = renderer->bounds().size.y * 0.5f;
}

void MainScript::update() {
    const engine::Input& input = world().input();
    if (input.touchCount() < 1)
        return;
    const engine::Touch& touch = input.touch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Moved:
            OnMouseMoved.raise();
            return;
        case engine::TouchPhase::Ended:
            OnMouseEnded.raise();
            return;
        case engine::TouchPhase::Stationary:
        case engine::TouchPhase::Cancelled:
            return;
        case engine::TouchPhase::Began:
            break;
    }
    // Only a beginning touch is held back by the UI. Moves and ends were raised above without this
    // check, so a drag that finishes over a button still gets its release.
    if (input.isPointerOverUi() || input.anyUiSelected())
        return;
    OnMouseDown.raise({touch.position.x, touch.position.y, 0});
}

}  // namespace lantern
