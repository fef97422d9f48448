/*
 * Drags notepads with the pointer, one at a time. start measures the board's picture and may
 * collect the children as notepads; update then routes each frame to press, move or release
 * through followPointer. press picks a notepad and records its offset from the pointer, move
 * applies that offset and clamps the result to the board, and release drops the selection. The pan
 * lock is held from a successful press until release or destruction.
 */
#include "activities/drawing/black_board_object.h"

#include <string>

#include "activities/drawing/pointer_step.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

// Lower limit first, then upper: defined even when the limits cross.
float limit(float v, float lo, float hi) {
    // The limits cross on a very low board: with a half height of 0.2 they are 0.4 and 0.2 above
    // the centre, and the lower limit is tested first.
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

engine::SpriteRenderer* pictureOf(const engine::Ref<engine::GameObject>& notepad) {
    engine::GameObject* o = notepad.get();
    return o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

void BlackBoardObject::checkSetup(engine::SetupCheck& check) const {
    if (!getComponent<engine::SpriteRenderer>())
        check.problem("needs a SpriteRenderer on its own object (its picture frames the notepads)");
    if (getAutoChilds) {
        for (engine::Transform* child : transform().children())
            if (!child->gameObject().getComponent<engine::SpriteRenderer>())
                check.problem("child \"" + child->gameObject().name() +
                              "\" is taken as a notepad but has no SpriteRenderer");
        // The listed notepads are not checked here, since start replaces the list with the
        // children.
        return;
    }
    for (std::size_t i = 0; i < arrayOfNotepads.size(); ++i) {
        const std::string field = "arrayOfNotepads[" + std::to_string(i) + "]";
        if (!arrayOfNotepads[i])
            check.field(field, "is empty");
        else if (!pictureOf(arrayOfNotepads[i]))
            check.field(field, "has no SpriteRenderer");
    }
}

void BlackBoardObject::start() {
    movementArea = getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* frame = movementArea.get()) {
        const engine::Bounds b = frame->bounds();
        // Halves are kept because move measures its limits from the board's position: a frame 10
        // by 6 gives 5 and 3.
        width = 0.5f * b.size.x;
        height = 0.5f * b.size.y;
    } else {
        world().log("BlackBoardObject on \"" + gameObject().name() +
                    "\": no SpriteRenderer; the notepads cannot move");
    }
    if (getAutoChilds) {
        arrayOfNotepads.clear();
        for (engine::Transform* child : transform().children())
            arrayOfNotepads.emplace_back(child->gameObject());
    }
}

void BlackBoardObject::update() {
    followPointer(
        world().input(), [this] { press(); }, [this] { release(); }, [this] { move(); });
}

void BlackBoardObject::press() {
    location = world().physics().pointerWorldPoint();
    for (const engine::Ref<engine::GameObject>& notepad : arrayOfNotepads) {
        engine::SpriteRenderer* picture = pictureOf(notepad);
        // A notepad that is switched off is not there to be taken.
        if (!picture || !notepad->activeInHierarchy() || !picture->bounds().contains2D(location))
            continue;
        panLock_.take();
        selectedItem = notepad;
        // Keeps the notepad from jumping to the finger. Taken at (2, 1) while it sits at (3, 1.5),
        // it stays (1, 0.5) away from the pointer throughout the drag.
        offset = notepad->transform().position() - location;
        return;
    }
}

void BlackBoardObject::move() {
    engine::GameObject* notepad = selectedItem.get();
    if (!notepad || !movementArea)
        return;
    const engine::Vec2 pointer = world().input().pointerPosition();
    curScreenPoint = {pointer.x, pointer.y, 0};
    curPosition = world().render().screenToWorld(pointer);
    // Drops the depth that came from the screen conversion, so the notepad's z is decided by the
    // offset alone.
    curPosition.z = 0;
    const engine::Vec3 p = curPosition + offset;
    const engine::Vec3 board = transform().position();
    const float x = limit(p.x, board.x - width, board.x + width);
    // With the board at y = 0 and a half height of 3, y is kept between -2.4 and 3.
    const float y = limit(p.y, board.y - (height - kBottomMargin), board.y + height);
    notepad->transform().setPosition({x, y, p.z});
}

void BlackBoardObject::release() {
    // Lets go of the lock only if a press here took it (a notepad gone while
    // held included).
    panLock_.release();
    selectedItem = {};
}

void BlackBoardObject::onDestroy() {
    // Left mid-drag (the room changed under the finger): free the camera.
    panLock_.release();
}

}  // namespace lantern
