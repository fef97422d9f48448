#include "core/object_generator.h"

#include <string>

#include "core/interactable.h"
#include "core/item_mover.h"
#include "core/sound_manager.h"
#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

// A copy that something else destroyed is skipped, never handed out.
Interactable* liveProp(const engine::GameObject* o) {
    return o && !o->destroyed() ? o->getComponent<Interactable>() : nullptr;
}

}  // namespace

void ObjectGenerator::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::Collider2D>())
        check.problem("needs a 2D collider on its own object to be pressed");
    for (std::size_t i = 0; i < arrayOfObjectsHolding.size(); ++i) {
        const engine::GameObject* o = arrayOfObjectsHolding[i].get();
        const std::string item = "item " + std::to_string(i);
        if (!o)
            check.field("arrayOfObjectsHolding", item + " is empty");
        else if (!o->getComponent<Interactable>())
            check.field("arrayOfObjectsHolding",
                        item + " (\"" + o->name() + "\") has no Interactable");
    }
    // Only a generator that always puts its copies into the finger never
    // drops anything at the spot.
    const bool dropsAtSpot =
        !isObjectPickWhenClick || !isGenerateInfinite || arrayOfObjectsHolding.empty();
    if (dropsAtSpot && !instantiationPoint)
        check.field("instantiationPoint", "is empty");
}

void ObjectGenerator::start() {
    if (arrayOfObjectsHolding.empty())
        isGenerateInfinite = false;
    for (const auto& ref : arrayOfObjectsHolding) {
        engine::GameObject* o = ref.get();
        if (!o)
            continue;
        if (auto* prop = o->getComponent<Interactable>())
            prop->isAllowToDrag = false;
        if (isObjectToHideAutoAtStart)
            o->setActive(false);
    }
}

bool ObjectGenerator::fingerBusy() const {
    // Also while the drag controller is still handing over a release: a copy
    // pulled out then could not be picked up and would hang in mid-air.
    const ItemMover* mover = ItemMover::instance.get();
    return ItemMover::selectedItem.get() || (mover && mover->holdsTouch());
}

void ObjectGenerator::HandOut() {
    if (fingerBusy())
        return;
    SoundManager::playEffect(world(), tappingSound);
    const int n = static_cast<int>(arrayOfObjectsHolding.size());
    if (n == 0)
        isGenerateInfinite = false;
    // Below zero only from a damaged save: start from the first copy.
    if (currentIndexToActive < 0)
        currentIndexToActive = 0;
    if (currentIndexToActive < n || isGenerateInfinite) {
        if (currentIndexToActive >= n)
            currentIndexToActive = 0;
        const int i = nextLiveCopy();
        if (i >= 0) {
            engine::GameObject& copy = *arrayOfObjectsHolding[std::size_t(i)].get();
            currentIndexToActive = i;
            handOutCopy(copy, *copy.getComponent<Interactable>());
            currentIndexToActive = i + 1;
            return;
        }
        if (isGenerateInfinite) {
            world().log(world().pathOf(gameObject()) +
                        ": ObjectGenerator has no copy left; nothing handed out");
            return;
        }
        // Every copy still to come is gone: the list counts as used up.
        currentIndexToActive = n;
    }
    handOutChild();
}

int ObjectGenerator::nextLiveCopy() const {
    const int n = static_cast<int>(arrayOfObjectsHolding.size());
    for (int k = 0; k < n; ++k) {
        int i = currentIndexToActive + k;
        if (i >= n) {
            if (!isGenerateInfinite)
                break;
            i -= n;
        }
        if (liveProp(arrayOfObjectsHolding[std::size_t(i)].get()))
            return i;
    }
    return -1;
}

void ObjectGenerator::handOutCopy(engine::GameObject& copy, Interactable& prop) {
    engine::Transform& t = copy.transform();
    t.setParent(nullptr, true);
    copy.setActive(true);
    prop.isAllowToDrag = true;
    ItemMover* mover = ItemMover::instance.get();
    if (isObjectPickWhenClick && mover) {
        const engine::Vec2 s = world().input().pointerPosition();
        engine::Vec3 p = world().render().screenToWorld(s);
        p.z = 0;
        t.setPosition(p);
        // The drag controller picks the topmost draggable prop under the
        // finger, which is the copy just put there.
        mover->OnTouchBegin({s.x, s.y, 0});
        return;
    }
    if (engine::Transform* spot = instantiationPoint.get()) {
        t.setPosition(spot->position());
    } else if (!reportedNoPoint_) {
        reportedNoPoint_ = true;
        world().log(world().pathOf(gameObject()) +
                    ": ObjectGenerator has no instantiationPoint; copies land from where "
                    "they lie");
    }
    prop.InteractedWith();
}

void ObjectGenerator::handOutChild() {
    engine::Transform& own = transform();
    if (own.childCount() <= 1)
        return;
    engine::Transform* child = own.child(1);
    Interactable* prop = liveProp(&child->gameObject());
    if (!prop) {
        world().log(world().pathOf(gameObject()) + ": ObjectGenerator child \"" +
                    child->gameObject().name() + "\" is not a prop; nothing handed out");
        return;
    }
    child->gameObject().setActive(true);
    if (engine::Transform* spot = instantiationPoint.get())
        child->setPosition(spot->position());
    prop->isAllowToDrag = true;
    child->setParent(nullptr, true);
    prop->InteractedWith();
}

}  // namespace lantern
