/*
 * Binds the shell's component types and their members to the names that scene content uses, and
 * clears the statics that outlive a World. Each add call names a type, and the calls chained to it
 * bind configured fields, working state and callable methods. Class-wide values are bound
 * separately, since they belong to no single object.
 */
#include "shell/shell_types.h"

#include "platform/scene/type_registry.h"
#include "shell/back_button_script.h"
#include "shell/door_scripts.h"
#include "shell/level_selection.h"
#include "shell/level_selection_drag.h"
#include "shell/loading.h"
#include "shell/loading_scene.h"
#include "shell/main_menu.h"
#include "shell/main_scene.h"
#include "shell/room_exit.h"
#include "shell/screen_fader.h"
#include "shell/splash_controller.h"

namespace lantern {

// The strings are the contract with scene content. A C++ member can be renamed while its string
// stays, but a changed string no longer matches content that uses the old one.
void registerShellTypes(engine::TypeRegistry& r) {
    // Loading::checkSetup searches the clips for this same method name, so the two strings must
    // change together.
    r.add<Loading>("Loading").method<&Loading::loadingEnd>("loadingEnd");

    // LoadingTime is not bound, because start sets it to 0.6 whatever it held before.
    r.add<LoadingScene>("LoadingScene")
        .field<&LoadingScene::LoadingBar>("LoadingBar")
        .field<&LoadingScene::percentageText>("percentageText")
        .field<&LoadingScene::iconToMove>("iconToMove")
        .field<&LoadingScene::startingPosition>("startingPosition")
        .field<&LoadingScene::endingPosition>("endingPosition")
        .state<&LoadingScene::barFilled>("barFilled")
        .method<&LoadingScene::goToNextScene>("goToNextScene");

    // The overlay number is left out: awake obtains it from the render system for each component.
    r.add<ScreenFader>("ScreenFader")
        .field<&ScreenFader::FadingTexture>("FadingTexture")
        .field<&ScreenFader::FadingSpeed>("FadingSpeed")
        .state<&ScreenFader::a>("a")
        .state<&ScreenFader::FadingDirection>("FadingDirection")
        .method<&ScreenFader::sceneLoaded>("sceneLoaded");

    r.add<SplashController>("SplashController")
        .field<&SplashController::openingAnimation>("openingAnimation")
        .field<&SplashController::closingAnimation>("closingAnimation")
        .method<&SplashController::OpenSplash>("OpenSplash")
        .method<&SplashController::CloseSplash>("CloseSplash");

    r.add<MainScene>("MainScene").field<&MainScene::bgMusicInstance>("bgMusicInstance");
    // There is nothing to bind, but the map scene's marker still needs its name here.
    r.add<SelectionScene>("SelectionScene");

    // Only okButton is bound as a method, because a UI button calls it; the sprite buttons are
    // fields that MainMenu tests for taps itself.
    r.add<MainMenu>("MainMenu")
        .field<&MainMenu::btnPlay>("btnPlay")
        .field<&MainMenu::btnPrivacyPolicy>("btnPrivacyPolicy")
        .field<&MainMenu::pp>("pp")
        .field<&MainMenu::rateUsPopup>("rateUsPopup")
        .field<&MainMenu::btnYes>("btnYes")
        .field<&MainMenu::btnNo>("btnNo")
        .method<&MainMenu::okButton>("okButton");

    r.add<LevelSelection>("LevelSelection")
        .field<&LevelSelection::btnHouse>("btnHouse")
        .field<&LevelSelection::btnDressup>("btnDressup")
        .field<&LevelSelection::btnRobotFactory>("btnRobotFactory")
        .field<&LevelSelection::btnCarsShowRoom>("btnCarsShowRoom")
        .field<&LevelSelection::btnGroceryStore>("btnGroceryStore")
        .field<&LevelSelection::btnRocketStation>("btnRocketStation")
        .field<&LevelSelection::bg>("bg")
        .method<&LevelSelection::moveCamera>("moveCamera")
        .method<&LevelSelection::offColiders>("offColiders")
        .method<&LevelSelection::onColiders>("onColiders");

    // No fields are bound: the limits are constants, and the offset is taken anew at each press.
    r.add<levelSelectionDrag>("levelSelectionDrag");

    r.add<DoorScripts>("DoorScripts")
        .field<&DoorScripts::openDoor>("openDoor")
        .field<&DoorScripts::closeDoor>("closeDoor")
        .field<&DoorScripts::nextButton>("nextButton")
        .field<&DoorScripts::nextSceneName>("nextSceneName")
        .field<&DoorScripts::openingSound>("openingSound")
        .field<&DoorScripts::closingSound>("closingSound")
        .state<&DoorScripts::stop>("stop")
        .method<&DoorScripts::openTheDoor>("openTheDoor")
        .method<&DoorScripts::lockTheDoor>("lockTheDoor")
        .method<&DoorScripts::GoToNextScene>("GoToNextScene");

    r.add<BackButtonScript>("BackButtonScript")
        .field<&BackButtonScript::goToSceneName>("goToSceneName")
        .method<&BackButtonScript::GoBack>("GoBack");

    // The references held in statics, such as the fader's instance, the menu music and the room's
    // claim, are not bound here; they point at live objects and are only cleared by the reset
    // below.
    r.classWide<&LoadingScene::SceneNumber>("LoadingScene", "SceneNumber")
        .classWide<&LoadingScene::AdCount>("LoadingScene", "AdCount")
        .classWide<&LevelSelection::firstPlay>("LevelSelection", "firstPlay");
}

// A class that gains a static needs its reset called here, or the value leaks into the next World.
// An AdCount of 4 left behind, for example, would make the next run's first turn the fifth, the
// video network's.
void resetShellClassWideState() {
    LoadingScene::resetClassWideState();
    ScreenFader::resetClassWideState();
    SplashController::resetClassWideState();
    MainScene::resetClassWideState();
    LevelSelection::resetClassWideState();
    RoomExit::resetClassWideState();
}

}  // namespace lantern
