/*
 * Runs the robot assembly screen around one index, robotSelected, which points into three parallel
 * lists: buttons, loose parts and assemblies. selection() moves that index and switches the
 * visible objects to match; partColided(), called from a part's drag, uses it to find the assembly
 * that receives the part. Apart from this, start() and update() handle the rating popup, whose
 * answer is kept in the settings and so outlasts the scene. isRobot() guards the index wherever an
 * assembly is looked up.
 */
#include "activities/robots/robot_factory.h"

#include "activities/common/activity_room.h"
#include "activities/common/activity_scene.h"
#include "activities/robots/robot_drag.h"
#include "platform/app/app_services.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/ui/ui_widgets.h"
#include "services/kavo_ads_manager.h"

namespace lantern {
namespace {

constexpr const char* kPickUpSound = "Drag";
constexpr const char* kMountSound = "task-completed-1";
constexpr const char* kSelectSound = "item-select";

// Climbs from the parent, not from the object itself, so an object does not count as inside
// itself. Reaching the root without a match gives false.
bool isInside(const engine::GameObject& o, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &ancestor)
            return true;
    return false;
}

// Reports the first problem found for a button and stops. With an empty popup the nesting test is
// skipped, as checkSetup() already reports that field.
void requirePopupButton(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& button,
                        const engine::Ref<engine::GameObject>& popup, const char* field) {
    if (!button)
        check.field(field, "is empty");
    else if (!button->getComponent<engine::BoxCollider2D>())
        check.field(field, "has no BoxCollider2D to be tapped");
    else if (popup && !isInside(*button, *popup))
        check.field(field, "is not inside rateUspopup (hiding the popup must switch it off)");
}

// Does nothing when the button is gone or carries no Image.
void setImage(const engine::Ref<engine::GameObject>& button,
              const std::shared_ptr<const engine::Sprite>& sprite) {
    engine::GameObject* o = button.get();
    if (auto* image = o ? o->getComponent<engine::Image>() : nullptr)
        image->sprite = sprite;
}

}  // namespace

void RobotFactory::checkSetup(engine::SetupCheck& check) const {
    if (!rateUspopup)
        check.field("rateUspopup", "is empty");
    requirePopupButton(check, btnRateUs, rateUspopup, "btnRateUs");
    requirePopupButton(check, btnLater, rateUspopup, "btnLater");
    if (robots.empty())
        check.field("robots", "is empty (one button per robot)");
    if (robotParts.size() != robots.size())
        check.field("robotParts", "has " + std::to_string(robotParts.size()) + " entries for " +
                                      std::to_string(robots.size()) + " robots");
    if (alreadyPlacedRobots.size() != robots.size())
        check.field("alreadyPlacedRobots", "has " + std::to_string(alreadyPlacedRobots.size()) +
                                               " entries for " + std::to_string(robots.size()) +
                                               " robots");
    // Each list is walked by its own size, so lists of unequal length can still be checked item by
    // item.
    for (std::size_t i = 0; i < robots.size(); ++i) {
        const std::string item = "item " + std::to_string(i);
        if (!robots[i])
            check.field("robots", item + " is empty");
        else if (!robots[i]->getComponent<engine::Image>())
            check.field("robots", item + " has no Image to show the choice");
    }
    for (std::size_t i = 0; i < robotParts.size(); ++i)
        if (!robotParts[i])
            check.field("robotParts", "item " + std::to_string(i) + " is empty");
    for (std::size_t i = 0; i < alreadyPlacedRobots.size(); ++i) {
        const std::string item = "item " + std::to_string(i);
        if (!alreadyPlacedRobots[i])
            check.field("alreadyPlacedRobots", item + " is empty");
        else if (alreadyPlacedRobots[i]->transform().childCount() < kSlots)
            check.field("alreadyPlacedRobots",
                        item + " has " +
                            std::to_string(alreadyPlacedRobots[i]->transform().childCount()) +
                            " children; it needs the four slots head, arms, legs, body");
    }
    if (!selected)
        check.field("selected", "is empty");
    activity::requireNamed<engine::AudioSource>(check, world(), kPickUpSound, "AudioSource",
                                                "played when a part is picked up");
    activity::requireNamed<engine::AudioSource>(check, world(), kMountSound, "AudioSource",
                                                "played when a part reaches the area");
    activity::requireNamed<engine::AudioSource>(check, world(), kSelectSound, "AudioSource",
                                                "played when a robot is chosen");
    activity::requireCameraPanner(check, world());
}

void RobotFactory::start() {
    activity::useGameAspect(world());
    engine::AppServices& app = world().app();
    // A missing key reads as 0, so a first visit counts as not yet rated. Being offline closes the
    // popup without storing anything, which leaves the question open for a later visit.
    if (!app.internetReachable() || app.settings().getInt(kRateUsKey, 0) != 0)
        closePopup();
    else
        activity::setShown(rateUspopup, true);
}

void RobotFactory::update() {
    if (!world().input().pointerDown())
        return;
    const engine::Vec3 p = activity::pointerWorldPoint(world());
    // While the popup is hidden its buttons are switched off with it.
    if (activity::tappedInside(btnRateUs, p)) {
        // Stored first: the store page may take the child out of the game.
        world().app().settings().setInt(kRateUsKey, 1);
        KavoAdsManager::RateUs(world());
        closePopup();
    } else if (activity::tappedInside(btnLater, p)) {
        // Nothing is stored here, so the popup comes back at the next start with a connection.
        closePopup();
    }
}

// Also turns camera panning on, which is why start() calls it even when the popup was never
// opened.
void RobotFactory::closePopup() {
    activity::setShown(rateUspopup, false);
    activity::setCameraPanning(world(), true);
}

void RobotFactory::backToLevelSelection() {
    world().scenes().loadScene(kLevelSelectionScene);
}

// The index must fit all three lists: with sizes 3, 3 and 2, index 2 is refused. A negative index
// turns into a huge unsigned number in the cast, and the index >= 0 test rejects it as well.
bool RobotFactory::isRobot(int index) const {
    const auto n = static_cast<std::size_t>(index);
    return index >= 0 && n < robots.size() && n < robotParts.size() &&
           n < alreadyPlacedRobots.size();
}

// Switches the slot children and leaves the assembly object itself as it is.
void RobotFactory::setSlotsShown(int robot, bool shown) {
    if (!isRobot(robot))
        return;
    engine::GameObject* assembly = alreadyPlacedRobots[static_cast<std::size_t>(robot)].get();
    if (!assembly)
        return;
    for (engine::Transform* slot : assembly->transform().children())
        slot->gameObject().setActive(shown);
}

// The number is checked before anything changes, so a bad one leaves the old choice fully in
// place.
void RobotFactory::selection(int robotCount) {
    if (!isRobot(robotCount)) {
        world().log("RobotFactory: no robot number " + std::to_string(robotCount) +
                    "; the choice stays");
        return;
    }
    // Has to run before robotSelected changes, because it hides the slots of the previous robot.
    // Choosing the same robot again hides its slots here and shows them again below.
    setSlotsShown(robotSelected, false);
    robotSelected = robotCount;
    activity::playNamedSound(world(), kSelectSound);
    // Hides the chosen robot's container too; the last line of the method shows it again.
    for (std::size_t i = 0; i < robots.size(); ++i)
        activity::setShown(robotParts[i], false);
    setSlotsShown(robotSelected, true);
    // Only the chosen robot's button looks chosen: the others go back to the
    // plain look (when one is configured).
    for (std::size_t i = 0; i < robots.size(); ++i)
        if (static_cast<int>(i) != robotCount && unSelectedBase)
            setImage(robots[i], unSelectedBase);
    setImage(robots[static_cast<std::size_t>(robotCount)], selected);
    activity::setShown(robotParts[static_cast<std::size_t>(robotCount)], true);
}

// The results are child indices in an assembly, so they must follow the order of its children:
// head 0, arms 1, legs 2, body 3.
int RobotFactory::slotOf(const engine::GameObject& part) {
    if (part.compareTag("Head"))
        return kHeadSlot;
    if (part.compareTag("Body"))
        return kBodySlot;
    if (part.compareTag("Legs"))
        return kLegsSlot;
    if (part.compareTag("Arms"))
        return kArmsSlot;
    return -1;
}

// Panning and the sound come first, so they happen even when the part then turns out to have no
// slot. The remaining steps need a known tag, a valid robot and an assembly with enough children.
void RobotFactory::partColided(engine::GameObject& myObject) {
    activity::setCameraPanning(world(), true);
    activity::playNamedSound(world(), kMountSound);
    const int slot = slotOf(myObject);
    // robotSelected starts at 0, so before any choice a part goes to the first robot's assembly.
    if (slot < 0 || !isRobot(robotSelected))
        return;
    engine::GameObject* assembly =
        alreadyPlacedRobots[static_cast<std::size_t>(robotSelected)].get();
    // Slot 3, the body, needs at least four children; with three, 3 <= 3 holds and the part is
    // left as it was.
    if (!assembly || assembly->transform().childCount() <= slot)
        return;
    // Without its collider and its drag the mounted part can no longer be picked up.
    if (auto* collider = myObject.getComponent<engine::Collider2D>())
        world().destroy(*collider);
    if (auto* drag = myObject.getComponent<RobotDrag>())
        world().destroy(*drag);
    // Only the position is taken from the slot. The part keeps its parent, so it still hides and
    // shows with the container it lies in.
    myObject.transform().setPosition(assembly->transform().child(slot)->position());
}

}  // namespace lantern
