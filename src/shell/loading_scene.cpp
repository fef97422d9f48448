/*
 * LoadScene stores the wanted table entry in a static and requests the loading screen, whose
 * component reads it back when its bar is full; the static carries the choice across the scene
 * change. Each update moves the bar first, then places the icon and writes the text from the
 * resulting fill.
 */
#include "shell/loading_scene.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/io/scene_manager.h"
#include "platform/scene/world.h"
#include "shell/scene_checks.h"
#include "shell/scene_table.h"
#include "shell/screen_fader.h"

namespace lantern {
namespace {

constexpr std::array<std::string_view, 8> kTable = {
    "1.MainScene",    "2.SelectionScene",   "3.CropFieldScene", "4.FarmHouseScene",
    "5.CowBarnScene", "6.HorseStableScene", "7.HenShedIndoor",  "8.HenShedOutdoorScene",
};

}  // namespace

void LoadingScene::resetClassWideState() {
    SceneNumber = 0;
    AdCount = 0;
}

std::string_view LoadingScene::sceneNameFor(int sceneNumber) {
    // Both ends are tested before the cast to an unsigned index, so -1 and 8 give an empty name,
    // which goToNextScene takes as nothing to load.
    if (sceneNumber < 0 || sceneNumber >= static_cast<int>(kTable.size()))
        return {};
    return kTable[static_cast<std::size_t>(sceneNumber)];
}

void LoadingScene::LoadScene(engine::World& world, int sceneNumber) {
    SceneNumber = sceneNumber;
    world.scenes().loadSceneAsync(std::string(scene::kLoadingScreenName));
}

void LoadingScene::showRandomAd(engine::World& world) {
    ++AdCount;
    // The multiple of five is tested before parity and wins over it: counts 1 to 5 give audience,
    // engine, audience, engine, video, and 10 is video although it is even.
    const char* turn = AdCount % 5 == 0   ? "video ad network"
                       : AdCount % 2 != 0 ? "mediated audience network"
                                          : "engine ad network";
    world.log("Loading screen ad " + std::to_string(AdCount) + ": the " + turn + "'s turn");
}

void LoadingScene::checkSetup(engine::SetupCheck& check) const {
    if (!LoadingBar)
        check.field("LoadingBar", "is empty");
    if (!percentageText)
        check.field("percentageText", "is empty");
    requireInScene<ScreenFader>(check, world(), "ScreenFader",
                                "the loading screen fades out through it");
}

void LoadingScene::start() {
    if (engine::Image* bar = LoadingBar.get())
        bar->setFillAmount(0);
    barFilled = false;
    LoadingTime = 0.6f;
}

void LoadingScene::update() {
    engine::Image* bar = LoadingBar.get();
    if (!bar)
        return;
    if (bar->fillAmount() < 1) {
        bar->setFillAmount(bar->fillAmount() + LoadingTime * world().time().deltaTime());
    } else if (!barFilled) {
        // Updates go on while the next scene loads, so without this flag every later frame would
        // request it again.
        barFilled = true;
        if (ScreenFader* fader = ScreenFader::instance.get())
            fader->FadingDirection = ScreenFader::kFadeOut;
        else
            world().log("LoadingScene: no ScreenFader to fade out");
        goToNextScene();
    }
    const float fill = bar->fillAmount();
    if (engine::Transform* icon = iconToMove.get()) {
        const engine::Vec3 at = icon->localPosition();
        // Linear between the two ends: from -100 to 300, a fill of 0.5 gives x 100. The icon keeps
        // its own y, but its z becomes 0.
        icon->setLocalPosition(
            {startingPosition + fill * (endingPosition - startingPosition), at.y, 0});
    }
    if (engine::Text* text = percentageText.get())
        text->text = "Loading: " + std::to_string(std::lround(fill * 100)) + "%";
}

void LoadingScene::goToNextScene() {
    world().log("LoadingScene: next scene " + std::to_string(SceneNumber));
    const std::string_view name = sceneNameFor(SceneNumber);
    if (!name.empty())
        world().scenes().loadSceneAsync(std::string(name));
}

}  // namespace lantern
