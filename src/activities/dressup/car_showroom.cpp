/*
 * Shows one car of a list and paints it from a swatch. changeCar switches every car off, then the
 * chosen one on, and records its number in carTurnedOn; changeColor reads the colour of a UI image
 * and writes it to that recorded car's sprite. start sets up the camera and the advertisements but
 * does not touch the cars, so until the first changeCar the scene's own active states decide what
 * is seen.
 */
#include "activities/dressup/car_showroom.h"

#include <cstdio>

#include "activities/dressup/named_sound.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/kavo_ads_manager.h"

namespace lantern {
namespace {

std::string describe(const engine::Color& c) {
    // snprintf stops at the buffer's size, so extreme component values shorten the text instead of
    // running past the end.
    char text[96];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

}  // namespace

void carShowroom::checkSetup(engine::SetupCheck& check) const {
    if (car.empty())
        check.field("car", "is empty; the car buttons need a car for each number they pass");
    for (std::size_t i = 0; i < car.size(); ++i) {
        const std::string field = "car[" + std::to_string(i) + "]";
        if (!car[i])
            check.field(field, "is empty");
        else if (!car[i]->getComponent<engine::SpriteRenderer>())
            check.field(field, "has no SpriteRenderer to paint");
    }
    requireNamedSound(check, world(), kSelectSound, "");
    requireNamedSound(check, world(), kPaintSound, "");
}

void carShowroom::start() {
    // A scene without a main camera just skips the aspect setting of 3:2.
    if (engine::Camera* camera = world().render().mainCamera())
        camera->setAspect(1.5f);
    KavoAdsManager::HideEngineBannerAd(world());
    KavoAdsManager::showVideoNetworkAd(world());
}

void carShowroom::update() {
    if (world().input().backPressed())
        backToLevelSelection();
}

void carShowroom::changeCar(int carCount) {
    // A button passing a number with no car behind it changes nothing.
    if (carCount < 0 || static_cast<std::size_t>(carCount) >= car.size() || !car[carCount]) {
        world().log("carShowroom: no car " + std::to_string(carCount));
        return;
    }
    carTurnedOn = carCount;
    play(kSelectSound);
    // Switching all of them off first means the result does not depend on which cars were active
    // before.
    for (const engine::Ref<engine::GameObject>& c : car)
        if (engine::GameObject* o = c.get())
            o->setActive(false);
    car[static_cast<std::size_t>(carCount)]->setActive(true);
}

void carShowroom::changeColor(const std::string& myColor) {
    // The paint is whatever colour the swatch's image has at this moment, so recolouring a swatch
    // in the scene changes the paint without a change here.
    engine::GameObject* swatch = world().findPath(myColor);
    engine::Image* image = swatch ? swatch->getComponent<engine::Image>() : nullptr;
    if (!image) {
        world().log("carShowroom: \"" + myColor + "\" has no UI image to take the paint from");
        return;
    }
    const engine::Color paint = image->color;
    world().log(describe(paint));
    play(kPaintSound);
    // carTurnedOn is a public field and may hold a number with no car. A negative one becomes a
    // huge index here, fails the size test below and ends in the log message.
    const auto index = static_cast<std::size_t>(carTurnedOn);
    engine::GameObject* shown = index < car.size() ? car[index].get() : nullptr;
    engine::SpriteRenderer* body = shown ? shown->getComponent<engine::SpriteRenderer>() : nullptr;
    if (body)
        body->color = paint;
    else
        world().log("carShowroom: car " + std::to_string(carTurnedOn) + " has no body to paint");
}

void carShowroom::backToLevelSelection() {
    world().scenes().loadScene(kLevelSelectionScene);
}

void carShowroom::play(const char* soundObject) {
    playNamedSound(world(), soundObject, "carShowroom");
}

}  // namespace lantern
