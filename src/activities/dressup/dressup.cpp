/*
 * Steps through outfit sets with two tappable arrows. On a pointer press, update tests the world
 * point against each arrow's collider, plays the click and calls moveRight or moveLeft; these
 * change dressCounter with wrap-around and leave the display to showCurrentSet. start does not
 * call showCurrentSet, so the scene's own active states are seen until the first arrow tap.
 */
#include "activities/dressup/dressup.h"

#include <string>

#include "activities/dressup/named_sound.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"

namespace lantern {
namespace {

// Gives null both for an empty handle and for an object without the collider, so update treats
// either as an arrow that cannot be tapped.
engine::PolygonCollider2D* arrowOf(const engine::Ref<engine::GameObject>& arrow) {
    engine::GameObject* o = arrow.get();
    return o ? o->getComponent<engine::PolygonCollider2D>() : nullptr;
}

void requireArrow(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& arrow,
                  const char* field) {
    if (!arrow)
        check.field(field, "is empty");
    else if (!arrowOf(arrow))
        check.field(field, "has no PolygonCollider2D to be tapped");
}

}  // namespace

void Dressup::checkSetup(engine::SetupCheck& check) const {
    requireArrow(check, btnLeft, "btnLeft");
    requireArrow(check, btnRight, "btnRight");
    // kLastSet is an index, hence the one added: sets 0 to 5 need six entries.
    if (set.size() < kLastSet + 1)
        check.field("set", "has " + std::to_string(set.size()) +
                               " entries; the arrows show six sets, 0 to 5");
    for (std::size_t i = 0; i < set.size(); ++i)
        if (!set[i])
            check.field("set[" + std::to_string(i) + "]", "is empty");
    if (dressCounter < kFirstSet || dressCounter > kLastSet)
        check.field("dressCounter", "is " + std::to_string(dressCounter) + "; it must be 0 to 5");
    requireNamedSound(check, world(), kClickSound, "the arrows' click");
}

void Dressup::start() {
    if (engine::Camera* camera = world().render().mainCamera())
        camera->setAspect(1.5f);
    KavoAdsManager::HideEngineBannerAd(world());
}

void Dressup::update() {
    if (world().input().backPressed())
        backToLevelSelection();
    // Only the frame in which the pointer goes down counts, so holding a finger on an arrow moves
    // one set and not one per frame.
    if (!world().input().pointerDown())
        return;
    const engine::Vec3 p = world().physics().pointerWorldPoint();
    if (engine::PolygonCollider2D* right = arrowOf(btnRight); right && right->boundsContain(p)) {
        playClick();
        moveRight();
    }
    if (engine::PolygonCollider2D* left = arrowOf(btnLeft); left && left->boundsContain(p)) {
        playClick();
        moveLeft();
    }
}

void Dressup::moveRight() {
    ++dressCounter;
    // From the last set the counter goes 5, 6, then back to 0.
    if (dressCounter > kLastSet)
        dressCounter = kFirstSet;
    showCurrentSet();
}

void Dressup::moveLeft() {
    --dressCounter;
    // From the first set the counter goes 0, -1, then on to 5, so the negative value never reaches
    // the index cast in showCurrentSet.
    if (dressCounter < kFirstSet)
        dressCounter = kLastSet;
    showCurrentSet();
}

void Dressup::showCurrentSet() {
    // Every set is hidden first, so the one shown before need not be remembered.
    for (const engine::Ref<engine::GameObject>& outfit : set)
        if (engine::GameObject* o = outfit.get())
            o->setActive(false);
    // A counter set outside 0 to 5 in a scene built in code comes back into range.
    if (dressCounter < kFirstSet || dressCounter > kLastSet)
        dressCounter = kFirstSet;
    // Being in range does not mean an entry exists, as the list can be shorter or have empty
    // handles. With four sets and a counter of 5, everything stays hidden and the number is
    // logged.
    const auto index = static_cast<std::size_t>(dressCounter);
    if (index < set.size() && set[index])
        set[index]->setActive(true);
    else
        world().log("Dressup: no outfit set " + std::to_string(dressCounter));
}

void Dressup::playClick() {
    playNamedSound(world(), kClickSound, "Dressup");
}

void Dressup::backToLevelSelection() {
    // The scene is chosen by its number, so kLevelSelectionScene has to stay in step with the
    // order of the scenes.
    world().scenes().loadScene(kLevelSelectionScene);
}

}  // namespace lantern
