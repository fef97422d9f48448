/*
 * Finds the main camera and, through it, the panner and the shelf, then switches those, the
 * characters and the given colliders for an activity. The running switches ask the renderer for
 * its camera first, while the setup checks walk the scene's objects directly. A missing panner or
 * shelf is logged by the switches and reported as a problem by the checks.
 */
#include "activities/common/activity_room.h"

#include "activities/common/activity_scene.h"
#include "characters/camera_controller.h"
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "platform/anim/tween_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"

namespace lantern::activity {
namespace {

// One walk keeps two candidates, the first tagged camera and the first camera of whatever tag. The
// tagged one wins even when it comes later: with an untagged camera first and a tagged one third,
// the third is returned.
engine::GameObject* mainCameraInScene(engine::World& world) {
    engine::GameObject* tagged = nullptr;
    engine::GameObject* any = nullptr;
    world.forEachObject([&](engine::GameObject& o) {
        if (!o.getComponent<engine::Camera>())
            return;
        if (!tagged && o.compareTag("MainCamera"))
            tagged = &o;
        if (!any)
            any = &o;
    });
    return tagged ? tagged : any;
}

CharacterBarController* shelfOf(engine::GameObject* camera) {
    // A missing camera and a camera without children both give nullptr, so child(0) is asked for
    // only when it exists. A shelf placed as the second child is not found.
    engine::Transform* first =
        camera && camera->transform().childCount() > 0 ? camera->transform().child(0) : nullptr;
    return first ? first->gameObject().getComponent<CharacterBarController>() : nullptr;
}

}  // namespace

engine::GameObject* mainCameraObject(engine::World& world) {
    if (engine::Camera* camera = world.render().mainCamera())
        return &camera->gameObject();
    return mainCameraInScene(world);
}

void closeCharacterShelf(engine::World& world) {
    if (CharacterBarController* shelf = shelfOf(mainCameraObject(world)))
        shelf->ClosePanel();
    else
        world.log("the main camera's first child is no character shelf; nothing to close");
}

void setCameraPanning(engine::World& world, bool on) {
    engine::GameObject* camera = mainCameraObject(world);
    auto* panner = camera ? camera->getComponent<CameraController>() : nullptr;
    if (panner)
        panner->setEnabled(on);
    else
        world.log("the main camera has no CameraController to switch");
}

void setCharactersDraggable(engine::World& world, bool draggable) {
    // Tagged objects without a CharacterManager are passed over silently here; requireRoom is what
    // reports them.
    for (engine::GameObject* o : world.findAllWithTag("Character"))
        if (auto* character = o->getComponent<CharacterManager>())
            character->isAllowToDrag = draggable;
}

void setCollidersEnabled(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& o : objects)
        setColliderEnabled(o, on);
}

void requireCameraPanner(engine::SetupCheck& check, engine::World& world) {
    engine::GameObject* camera = mainCameraInScene(world);
    if (!camera)
        check.problem("the scene has no main camera (it carries the CameraController)");
    else if (!camera->getComponent<CameraController>())
        check.problem("the main camera \"" + camera->name() +
                      "\" has no CameraController (panning is switched off and on)");
}

void requireCharacterShelf(engine::SetupCheck& check, engine::World& world) {
    engine::GameObject* camera = mainCameraInScene(world);
    // A scene without a camera is left to requireCameraPanner, so it is not reported twice when
    // both checks run.
    if (camera && !shelfOf(camera))
        check.problem(
            "the main camera's first child is no CharacterBarController (the shelf "
            "is closed when the activity opens)");
}

void requireRoom(engine::SetupCheck& check, engine::World& world) {
    std::vector<engine::GameObject*> characters = world.findAllWithTag("Character");
    if (characters.empty())
        check.problem(
            "the scene has no object tagged \"Character\" (the activity hands them back)");
    // The loop goes on after a bad character, so each one without a manager gets its own report.
    for (engine::GameObject* o : characters)
        if (!o->getComponent<CharacterManager>())
            check.problem("\"" + world.pathOf(*o) +
                          "\" is tagged \"Character\" but has no CharacterManager");
    requireCameraPanner(check, world);
    requireCharacterShelf(check, world);
}

void startFlashing(engine::SpriteRenderer& renderer) {
    engine::tweenColor(renderer, kFlashGrey, kFlashSeconds).setLoops(-1);
}

void stopFlashing(engine::SpriteRenderer& renderer) {
    // Were the tween left running, its next step would write over the white set below. The pause
    // covers other tweens on this renderer too, not just the flash.
    renderer.world().tweens().pauseAll(renderer);
    renderer.color = kOpaqueWhite;
}

}  // namespace lantern::activity
