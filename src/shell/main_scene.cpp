#include "shell/main_scene.h"

#include "platform/scene/world.h"

namespace lantern {

void MainScene::checkSetup(engine::SetupCheck& check) const {
    if (!bgMusicInstance)
        check.field("bgMusicInstance", "is empty");
}

void MainScene::awake() {
    engine::GameObject* previous = BgMusic.get();
    if (!previous || previous->destroyed())
        return;
    // Silenced now: destruction waits for the end of the frame, and the two
    // tunes must not play over each other until then.
    previous->setActive(false);
    world().destroy(*previous);
    BgMusic = {};
}

void MainScene::start() {
    engine::GameObject* music = bgMusicInstance.get();
    if (!music)
        return;
    BgMusic = music;
    world().dontDestroyOnLoad(*music);
}

}  // namespace lantern
