/*
 * Registers the gift counter's and the store's components under text names, and resets their
 * class-wide state. Instance fields go into their type's entry, while statics are registered
 * apart, under a class name and a field name.
 */
#include "activities/gifts/gift_types.h"

#include "activities/gifts/gift.h"
#include "activities/gifts/gift_event_handler.h"
#include "activities/gifts/grocery_store.h"
#include "platform/scene/type_registry.h"

namespace lantern {

void registerGiftTypes(engine::TypeRegistry& r) {
    r.add<GiftEventHandler>("GiftEventHandler")
        .field<&GiftEventHandler::pink>("pink")
        .field<&GiftEventHandler::blue>("blue")
        .field<&GiftEventHandler::green>("green")
        .method<&GiftEventHandler::packBox>("packBox")
        .method<&GiftEventHandler::withDrawBox>("withDrawBox");
    r.add<Gift>("Gift")
        .field<&Gift::gift>("gift")
        .field<&Gift::pink>("pink")
        .field<&Gift::blue>("blue")
        .field<&Gift::green>("green");
    r.add<GroceryStore>("GroceryStore")
        .method<&GroceryStore::backToLevelSelection>("backToLevelSelection");

    r.classWide<&GiftEventHandler::count>("GiftEventHandler", "count")
        .classWide<&GiftEventHandler::check>("GiftEventHandler", "check");
}

// Of the three types, only GiftEventHandler has changeable statics; another that gains some needs
// its reset called here.
void resetGiftClassWideState() {
    GiftEventHandler::resetClassWideState();
}

}  // namespace lantern
