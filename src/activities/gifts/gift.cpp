/*
 * Watches for a pointer press on one of three coloured objects and re-arms the wrapping spot. An
 * update with a press takes its world point, tests it against the three colliders, then opens the
 * spot's box collider and raises GiftEventHandler's shared flag, which that class lowers when it
 * wraps.
 */
#include "activities/gifts/gift.h"

#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

engine::PolygonCollider2D* choiceOf(const engine::Ref<engine::GameObject>& choice) {
    engine::GameObject* o = choice.get();
    return o ? o->getComponent<engine::PolygonCollider2D>() : nullptr;
}

// A choice with no object or no collider counts as not tapped.
bool tapped(const engine::Ref<engine::GameObject>& choice, const engine::Vec3& p) {
    engine::PolygonCollider2D* c = choiceOf(choice);
    return c && c->boundsContain(p);
}

}  // namespace

void Gift::checkSetup(engine::SetupCheck& check) const {
    if (!gift)
        check.field("gift", "is empty");
    else if (!gift->getComponent<engine::BoxCollider2D>())
        check.field("gift", "has no BoxCollider2D to open again");
    const std::pair<const char*, const engine::Ref<engine::GameObject>*> choices[] = {
        {"pink", &pink}, {"blue", &blue}, {"green", &green}};
    for (const auto& [name, choice] : choices) {
        if (!*choice)
            check.field(name, "is empty");
        else if (!choiceOf(*choice))
            check.field(name, "has no PolygonCollider2D to be tapped");
    }
}

void Gift::update() {
    if (!world().input().pointerDown())
        return;
    const engine::Vec3 p = world().physics().pointerWorldPoint();
    // One arming per tap, however many choices it covers.
    if (!tapped(pink, p) && !tapped(blue, p) && !tapped(green, p))
        return;
    GiftEventHandler* spot = gift.get();
    // With no spot to open, the shared flag stays as it was.
    if (!spot) {
        world().log("Gift: no wrapping spot to arm");
        return;
    }
    // GiftEventHandler::update closed this collider when it wrapped.
    if (auto* box = spot->getComponent<engine::BoxCollider2D>())
        box->setEnabled(true);
    GiftEventHandler::check = true;
}

}  // namespace lantern
