/*
 * Polls the pointer each frame and shifts the camera sideways within limits measured once in
 * start. A press that passes the checks in beginPan stores the pointer and camera positions, and
 * followPointer derives each later position from that pair rather than from the previous frame, so
 * errors do not add up. Releasing the pointer ends the pan.
 */
#include "characters/camera_controller.h"

#include "core/main_script.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
constexpr float kCameraZ = -10;
}

void CameraController::resetClassWideState() {
    instance = {};
    // Clears the same flag that stop refers to, so the lock is released for its other users too.
    PanLock::stop = false;
}

void CameraController::awake() {
    instance = this;
}

void CameraController::start() {
    myCamera = world().render().mainCamera();
    MainScript* dispatcher = MainScript::instance.get();
    bgTransform = dispatcher ? dispatcher->bgTransform : engine::Ref<engine::Transform>();

    const float cameraX = transform().position().x;
    engine::Transform* bg = bgTransform.get();
    auto* bgRenderer = bg ? bg->gameObject().getComponent<engine::SpriteRenderer>() : nullptr;
    engine::Camera* cam = myCamera.get();
    if (!bgRenderer || !cam) {
        // Without a room to measure the view stays where it is.
        minimum_CameraX = maximum_CameraX = cameraX;
        world().log(world().pathOf(gameObject()) +
                    (cam ? ": CameraController finds no background sprite; panning is off"
                         : ": CameraController finds no main camera; panning is off"));
        return;
    }
    const engine::Input& input = world().input();
    const float a = cam->orthographicSize;
    // Half the view's width in world units: with orthographicSize 5 on a 1920 by 1080 screen it is
    // about 8.89, so a background 30 wide centred on 0 allows camera x from -6.11 to 6.11.
    const float V =
        a * static_cast<float>(input.screenWidth()) / static_cast<float>(input.screenHeight());
    const float bx = bg->position().x;
    const float bw = bgRenderer->bounds().size.x;
    minimum_CameraX = bx - 0.5f * bw + V;
    maximum_CameraX = bx + 0.5f * bw - V;
}

void CameraController::update() {
    const engine::Input& input = world().input();
    if (input.pointerDown()) {
        beginPan();
        return;
    }
    if (input.pointerUp())
        onTouchMove = false;
    else if (onTouchMove)
        followPointer();
}

void CameraController::beginPan() {
    const engine::Input& input = world().input();
    if (input.isPointerOverUi() || input.anyUiSelected() || stop)
        return;
    const engine::Vec2 p = input.pointerPosition();
    TouchStartingPosition = {p.x, p.y, 0};
    CameraStartingPostion = transform().position();
    onTouchMove = true;
}

void CameraController::followPointer() {
    if (stop)
        return;
    const engine::Vec2 p = world().input().pointerPosition();
    currentTouchPosition = {p.x, p.y, 0};
    const engine::RenderSystem& render = world().render();
    // Both points are converted with the camera where it is now, so its own travel cancels out. A
    // finger 2 units right of its start puts the camera 2 units left of its start.
    const engine::Vec3 d = render.screenToWorld({currentTouchPosition.x, currentTouchPosition.y}) -
                           render.screenToWorld({TouchStartingPosition.x, TouchStartingPosition.y});
    float x = CameraStartingPostion.x - d.x;
    if (x < minimum_CameraX)
        x = minimum_CameraX;
    else if (x > maximum_CameraX)
        x = maximum_CameraX;
    transform().setPosition({x, transform().position().y, kCameraZ});
}

}  // namespace lantern
