/*
 * Turns pointer input into painted lines. press only arms the pad through stop; move then either
 * starts a stroke, when the pen tip is inside the pad and this press has not started one, or
 * appends the tip to the current line. release disarms and forgets the line, which stays in
 * createdPaints until clearButton destroys it. dotGenerated is what limits a press to one stroke,
 * and currentSelectedBottle is read only when a stroke starts, so a new colour leaves existing
 * strokes alone.
 */
#include "activities/drawing/dot_manager.h"

#include <string>

#include "activities/drawing/pointer_step.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

// Where `tip` (a world point) goes among the line's points.
engine::Vec3 pointFor(const engine::LineRenderer& line, const engine::Vec3& tip) {
    // Local points let a later move, turn or scaling of the pad carry the line along.
    return line.useWorldSpace ? tip : line.transform().inverseTransformPoint(tip);
}

}  // namespace

std::optional<engine::Color> DotManager::paintColor(int number) {
    switch (number) {
        case 1:
            return engine::Color{1, 0, 0, 1};
        case 2:
            return engine::Color{0, 1, 0, 1};
        case 3:
            return engine::Color{0, 0, 1, 1};
        case 4:
            return engine::Color{1, 0, 0.9f, 1};
        case 5:
            return engine::Color{1, 142 / 255.0f, 0, 1};
        case 6:
            return engine::Color{0, 202 / 255.0f, 1, 1};
        case 7:
            return engine::Color{1, 235 / 255.0f, 4 / 255.0f, 1};
        case 8:
            return engine::Color{199 / 255.0f, 0, 1, 1};
        default:
            // The initial selection of -1 ends up here, so strokes keep the template's colour
            // until a paint is chosen.
            return std::nullopt;
    }
}

void DotManager::checkSetup(engine::SetupCheck& check) const {
    if (!dot1)
        check.field("dot1", "is empty");
    else if (!dot1->getComponent<engine::LineRenderer>())
        check.field("dot1", "has no LineRenderer (the strokes are copies of it)");
    if (!stickypad)
        check.field("stickypad", "is empty");
    if (!pointerToPoint)
        check.field("pointerToPoint", "is empty");
}

void DotManager::start() {
    instance = this;
}

void DotManager::changeColor(int co) {
    currentSelectedBottle = co;
    world().log("Color: " + std::to_string(co));
}

void DotManager::clearButton() {
    world().log("Clear");
    // A stroke may already have been destroyed elsewhere; its handle then gives null and is passed
    // over.
    for (const engine::Ref<engine::GameObject>& stroke : createdPaints)
        if (engine::GameObject* o = stroke.get())
            world().destroy(*o);
    createdPaints.clear();
    currentDot = {};
    currentLine = {};
    // A finger still down keeps its press: the pad waits for the next one.
    if (stop)
        dotGenerated = true;
}

void DotManager::update() {
    followPointer(
        world().input(), [this] { press(); }, [this] { release(); }, [this] { move(); });
}

// No stroke starts here even if the pen is on the pad, because followPointer runs one step a
// frame; the first move does that.
void DotManager::press() {
    location = world().physics().pointerWorldPoint();
    stop = true;
}

void DotManager::move() {
    if (!stop)
        return;
    location = world().physics().pointerWorldPoint();
    engine::Transform* pen = pointerToPoint.get();
    engine::Collider2D* pad = stickypad.get();
    if (!pen || !pad)
        return;
    const engine::Vec3 tip = pen->position();
    if (!dotGenerated && pad->boundsContain(tip)) {
        startStroke(tip);
        // Leaves now because startStroke has already stored this tip; going on would add the same
        // point twice.
        return;
    }
    // Once started, a stroke follows the pen off the pad too.
    if (engine::LineRenderer* line = currentLine.get(); line && currentDot) {
        line->positions.push_back(pointFor(*line, tip));
    }
}

void DotManager::release() {
    stop = false;
    dotGenerated = false;
    currentDot = {};
    currentLine = {};
}

void DotManager::startStroke(const engine::Vec3& tip) {
    // Set before the template is checked, so a missing template is logged once per press and not
    // in every frame of it.
    dotGenerated = true;
    world().log("Here");
    engine::GameObject* original = dot1.get();
    engine::LineRenderer* look =
        original ? original->getComponent<engine::LineRenderer>() : nullptr;
    if (!look) {
        world().log("DotManager on \"" + gameObject().name() +
                    "\": the stroke template dot1 is missing or has no LineRenderer");
        return;
    }
    // The pad is dereferenced without a test here, so callers must have checked it, as move does.
    engine::GameObject& stroke = world().instantiate(*original, &stickypad->transform());
    // A template kept hidden in the scene still gives strokes that show.
    stroke.setActive(true);
    // Must come before pointFor: local points are measured from the stroke's position, so placing
    // it at the tip makes the first local point (0, 0, 0).
    stroke.transform().setPosition(tip);
    currentDot = stroke;
    createdPaints.emplace_back(stroke);

    engine::LineRenderer* line = stroke.getComponent<engine::LineRenderer>();
    if (std::optional<engine::Color> paint = paintColor(currentSelectedBottle)) {
        // The stroke's own colour; the template keeps its look.
        line->setMaterialColor(*paint);
        world().log("Color Changed: " + std::to_string(currentSelectedBottle));
    }
    // The stroke starts with the tip alone, whatever points the template had.
    line->positions.assign(1, pointFor(*line, tip));
    // Starting from the default, the first stroke gets 10 and the second 11. Clearing the pad does
    // not set the count back.
    line->sortingOrder = currentSortingOrder;
    ++currentSortingOrder;
    currentLine = line;
}

}  // namespace lantern
