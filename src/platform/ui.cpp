/*
 * Gives fixed answers: step ignores its input and both queries return false.
 */
#include "platform/ui.h"

namespace engine {

void UiSystem::step(const FrameInput&) {}
bool UiSystem::isOverElement(Vec2) const {
    return false;
}
bool UiSystem::hasSelection() const {
    return false;
}

}  // namespace engine
