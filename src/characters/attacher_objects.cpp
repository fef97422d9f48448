/*
 * Ties a draggable prop to a thread and decides where the prop lands when it is dropped. Enabling
 * instantiates the thread and stores handles to it and to its last point; update then copies the
 * followed transform's position onto that point each frame, and disabling destroys the copy.
 * InteractedWith searches the colliders around the prop for a listed area and parents the prop
 * there, or falls back to ResetAttacherObject, which relies on the position recorded in start. The
 * instances share a static list of enabled ids.
 */
#include "characters/attacher_objects.h"

#include "core/placing_object_data.h"
#include "platform/anim/tween_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
// A sprite 2 units wide gives a search radius of 0.5.
constexpr float kOverlapShare = 0.25f;  // of the sprite's width
constexpr float kGlide = 0.25f;
}  // namespace

void AttacherObjects::checkSetup(engine::SetupCheck& check) const {
    if (!startingStaticPoint)
        check.field("startingStaticPoint", "is empty");
    if (!endingMovingPoint)
        check.field("endingMovingPoint", "is empty");
    if (!ThreadTemplate)
        check.field("ThreadTemplate", "is empty");
    else if (!ThreadTemplate->getComponent<ThreadRenderer>())
        check.field("ThreadTemplate", "names an object without a ThreadRenderer");
}

// Resolves each stored id through the root's world, so an id that yields no attacher there is
// skipped. The raw pointers returned keep nothing alive.
std::vector<AttacherObjects*> AttacherObjects::enabledUnder(const engine::Transform& root) {
    std::vector<AttacherObjects*> out;
    for (std::uint64_t id : enabled_)
        if (auto* a = engine::Ref<AttacherObjects>::fromId(root.gameObject().world(), id).get();
            a && a->isActiveAndEnabled() && a->transform().isChildOf(root))
            out.push_back(a);
    return out;
}

void AttacherObjects::onEnable() {
    enabled_.push_back(id());
    makeThread();
}

void AttacherObjects::onDisable() {
    std::erase(enabled_, id());
    dropThread();
}

// After a disable both handles are already empty, so this second drop does nothing.
void AttacherObjects::onDestroy() {
    dropThread();
}

void AttacherObjects::makeThread() {
    // Clears the handles first, so each early return below leaves update with no end point to
    // move.
    dropThread();
    engine::GameObject* templ = ThreadTemplate.get();
    if (!templ || !templ->getComponent<ThreadRenderer>()) {
        world().log(world().pathOf(gameObject()) + ": AttacherObjects has no thread template");
        return;
    }
    engine::GameObject& copy = world().instantiate(*templ);
    copy.setActive(true);
    auto* thread = copy.getComponent<ThreadRenderer>();
    threadUsing = thread;
    if (auto* line = copy.getComponent<engine::LineRenderer>()) {
        if (threadMaterial)
            line->setMaterial(threadMaterial);
        // One solid colour, fully opaque whatever threadColor's alpha says.
        const engine::Color solid{threadColor.r, threadColor.g, threadColor.b, 1};
        line->startColor = solid;
        line->endColor = solid;
        line->startWidth = threadWidth;
        line->endWidth = threadWidth;
    }
    const auto& points = thread->arrayOfThreadPoints;
    if (points.empty())
        return;
    if (engine::Transform* first = points.front().get())
        if (engine::Transform* anchor = startingStaticPoint.get())
            first->setPosition(anchor->position());
    // With a single point, first and last are the same: it is put on the anchor here and then
    // moved by update.
    endPoint = points.back();
}

void AttacherObjects::dropThread() {
    if (ThreadRenderer* old = threadUsing.get())
        world().destroy(old->gameObject());
    threadUsing = {};
    endPoint = {};
}

void AttacherObjects::start() {
    Interactable::start();
    initialPosition = transform().localPosition();
    started_ = true;
}

void AttacherObjects::update() {
    engine::Transform* end = endPoint.get();
    engine::Transform* follow = endingMovingPoint.get();
    if (end && follow)
        end->setPosition(follow->position());
}

void AttacherObjects::InteractedWith() {
    if (isInert())
        return;
    const auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
    const float radius = kOverlapShare * (sprite ? sprite->bounds().size.x : getBoundsArea());
    const engine::Vec2 here = transform().position().xy();
    for (engine::Collider2D* c : world().physics().overlapCircleAll(here, radius)) {
        PlacingObjectData* area = areaCandidate(*c);
        if (!area)
            continue;
        // Matches by collider id, because the index j is what FindNearestAvailableChildPointInArea
        // takes to pick the area.
        for (std::size_t j = 0; j < arrayOfAreasToCollideWith.size(); ++j) {
            if (arrayOfAreasToCollideWith[j].id() != c->id())
                continue;
            world().log("Object is dragged inside an area");
            engine::Transform& t = transform();
            // An area without points takes the prop where it was dropped: no point is searched for
            // and nothing glides.
            if (area->arrayOfPoints.empty()) {
                t.setParent(&area->transform(), true);
                t.setLocalScale(originalScale);
                PlayARandomPlaceOrItemSound(area->arrayOfObjectPlacedSounds, area->isLoopType,
                                            area->myAudioSource.get());
                ChangeMySortingOrderAccordingToPlace(area->getSortingOrderToPlace(), "Default");
                return;
            }
            // -1 means no point was found; the search moves on to other list entries and
            // overlapping colliders, and the prop goes back to its start if none accepts it.
            const int k = FindNearestAvailableChildPointInArea(static_cast<int>(j));
            if (k == -1)
                continue;
            engine::Transform& point = *area->arrayOfPoints[std::size_t(k)].get();
            PlayARandomPlaceOrItemSound(area->arrayOfObjectPlacedSounds, area->isLoopType,
                                        area->myAudioSource.get());
            t.setParent(&point, true);
            t.setLocalScale(originalScale);
            ChangeMySortingOrderAccordingToPlace(area->getSortingOrderToPlace(), "Default");
            world().tweens().move(t, point.position(), kGlide);
            return;
        }
    }
    ResetAttacherObject();
}

void AttacherObjects::ResetAttacherObject() {
    if (!started_)
        return;
    engine::Transform& t = transform();
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default");
    // initialPosition is a local position, so the starting parent must be back before the glide;
    // under an area's point the same numbers would lead elsewhere.
    t.setParent(initParent.get(), true);
    t.setLocalScale(originalScale);
    t.setLocalRotation(originalRotation);
    world().tweens().localMove(t, initialPosition, kGlide);
}

}  // namespace lantern
