/*
 * Ties the drawing components to the strings under which their types, fields and methods are
 * registered, and clears the state they keep in statics.
 */
#include "activities/drawing/drawing_types.h"

#include "activities/drawing/black_board_object.h"
#include "activities/drawing/color_drag.h"
#include "activities/drawing/dot_manager.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerDrawingTypes(engine::TypeRegistry& r) {
    r.add<BlackBoardObject>("BlackBoardObject")
        .field<&BlackBoardObject::getAutoChilds>("getAutoChilds")
        .field<&BlackBoardObject::arrayOfNotepads>("arrayOfNotepads")
        .field<&BlackBoardObject::selectedItem>("selectedItem");
    // The stroke in progress and the press flags are private and not registered; they are run-time
    // state only.
    r.add<DotManager>("DotManager")
        .field<&DotManager::dot1>("dot1")
        .field<&DotManager::createdPaints>("createdPaints")
        .field<&DotManager::stickypad>("stickypad")
        .field<&DotManager::pointerToPoint>("pointerToPoint")
        .field<&DotManager::currentSortingOrder>("currentSortingOrder")
        .field<&DotManager::currentSelectedBottle>("currentSelectedBottle")
        .method<&DotManager::changeColor>("changeColor")
        .method<&DotManager::clearButton>("clearButton");
    // Its one field is recomputed in every update, so there is nothing to register.
    r.add<ColorDrag>("ColorDrag");
}

// A static handle outlives the objects of a scene, so it has to be emptied explicitly.
void resetDrawingClassWideState() {
    DotManager::resetClassWideState();
}

}  // namespace lantern
