/*
 * Runs the table-laying panel: start takes over the room and opens the main menu, the menu buttons
 * swap grids, and the change methods put a chosen sprite on the panel's own table, cloth, plates
 * or chairs. The room's originals keep their look until homeButton copies the panel's sprites to
 * them and closes the panel. The panning, character dragging and tap colliders that start switches
 * off come back in homeButton, so the two must be changed together.
 */
#include "activities/dining/dinningroom_activity.h"

#include "activities/common/activity_room.h"
#include "activities/common/activity_scene.h"
#include "platform/anim/tween_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"

namespace lantern {
namespace {

constexpr const char* kHint = "Hand";
constexpr const char* kClick = "clickMenu";
constexpr const char* kSelect = "item-select";

using Object = engine::Ref<engine::GameObject>;
using Objects = std::vector<Object>;

// Covers both an empty reference and an object without a renderer, so setSprite and spriteOf need
// only one null test.
engine::SpriteRenderer* rendererOf(const Object& o) {
    engine::GameObject* g = o.get();
    return g ? g->getComponent<engine::SpriteRenderer>() : nullptr;
}

void setSprite(const Object& o, const std::shared_ptr<const engine::Sprite>& sprite) {
    if (engine::SpriteRenderer* r = rendererOf(o))
        r->setSprite(sprite);
}

std::shared_ptr<const engine::Sprite> spriteOf(const Object& o) {
    engine::SpriteRenderer* r = rendererOf(o);
    return r ? r->sprite : nullptr;
}

void requireLook(engine::SetupCheck& check, const Object& o, const char* field) {
    if (!o)
        check.field(field, "is empty");
    else if (!o->getComponent<engine::SpriteRenderer>())
        check.field(field, "has no SpriteRenderer to show a look");
}

void requireLooks(engine::SetupCheck& check, const Objects& list, const char* field) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string item = "item " + std::to_string(i);
        if (!list[i])
            check.field(field, item + " is empty");
        else if (!list[i]->getComponent<engine::SpriteRenderer>())
            check.field(field, item + " has no SpriteRenderer to show a look");
    }
}

void requireSet(engine::SetupCheck& check, const Object& o, const char* field) {
    if (!o)
        check.field(field, "is empty");
}

}  // namespace

void DinningroomActivity::checkSetup(engine::SetupCheck& check) const {
    // A list of kMainMenu entries is still one short, as the main menu sits at index kMainMenu.
    if (grids.size() < kMainMenu + 1)
        check.field("grids", "has " + std::to_string(grids.size()) +
                                 " entries; it needs the four choice menus and the main menu");
    for (std::size_t i = 0; i < grids.size(); ++i)
        if (!grids[i])
            check.field("grids", "item " + std::to_string(i) + " is empty");
    for (std::size_t i = 0; i < tapObject.size(); ++i)
        if (!tapObject[i])
            check.field("tapObject", "item " + std::to_string(i) + " is empty");
        else if (!tapObject[i]->getComponent<engine::Collider2D>())
            check.field("tapObject", "item " + std::to_string(i) + " has no 2D collider to switch");
    requireSet(check, diningRoomActivity, "diningRoomActivity");
    requireLook(check, table, "table");
    requireLook(check, cloth, "cloth");
    requireLook(check, tableOriginal, "tableOriginal");
    requireLook(check, clothOriginal, "clothOriginal");
    requireLooks(check, plates, "plates");
    requireLooks(check, chairs, "chairs");
    requireLooks(check, platesOriginal, "platesOriginal");
    requireLooks(check, chairsOriginal, "chairsOriginal");
    // Extra panel plates are allowed, but each room plate needs a partner at its own index: with 4
    // room plates and 6 panel plates, homeButton copies the first 4 and passes over the last 2.
    if (plates.size() < platesOriginal.size())
        check.field("plates", "has fewer entries than platesOriginal (each room plate copies one)");
    if (chairs.size() < chairsOriginal.size())
        check.field("chairs", "has fewer entries than chairsOriginal (each room chair copies one)");
    requireSet(check, btnBack, "btnBack");
    requireSet(check, btnHome, "btnHome");
    requireSet(check, characterButton, "characterButton");
    activity::requireNamed<engine::SpriteRenderer>(check, world(), kHint, "SpriteRenderer",
                                                   "the hint, hidden when the panel opens");
    activity::requireNamed<engine::AudioSource>(check, world(), kClick, "AudioSource",
                                                "the menu click");
    activity::requireNamed<engine::AudioSource>(check, world(), kSelect, "AudioSource",
                                                "the back click");
    activity::requireCameraPanner(check, world());
    activity::requireCharacterShelf(check, world());
}

// Needs the panel active together with its parents. The glide's completion callback uses this to
// tell an open panel from one closed meanwhile.
bool DinningroomActivity::isOpen() const {
    engine::GameObject* panel = diningRoomActivity.get();
    return panel && panel->activeInHierarchy();
}

void DinningroomActivity::start() {
    activity::useGameAspect(world());
    if (engine::Camera* camera = world().render().mainCamera()) {
        // The completion runs after the delay and the glide, when this component may be gone. The
        // callback therefore holds a Ref and asks it again instead of capturing this.
        engine::Ref<DinningroomActivity> self(this);
        world()
            .tweens()
            .move(camera->transform(), kCameraTarget, kCameraSeconds)
            .setDelay(kCameraDelay)
            .setOnComplete([self] {
                // A panel closed during the glide keeps its shelf button.
                if (DinningroomActivity* me = self.get(); me && !me->destroyed() && me->isOpen())
                    activity::setShown(me->characterButton, false);
            });
    }
    activity::closeCharacterShelf(world());
    activity::setCollidersEnabled(tapObject, false);
    if (auto* hint = activity::findNamed<engine::SpriteRenderer>(world(), kHint))
        hint->color = {1, 1, 1, 0};
    activity::setShown(btnBack, true);
    activity::setShown(btnHome, true);
    // Hidden at once here; the glide's callback hides it again at the end if the panel is still
    // open.
    activity::setShown(characterButton, false);
    if (grids.size() > kMainMenu)
        activity::setShown(grids[kMainMenu], true);
    activity::setCameraPanning(world(), false);
    activity::setCharactersDraggable(world(), false);
}

void DinningroomActivity::showAllGrids(bool shown) {
    for (const auto& g : grids)
        activity::setShown(g, shown);
}

void DinningroomActivity::changeGrid(int grid) {
    activity::playNamedSound(world(), kClick);
    // The click has already sounded, so a number outside the choice menus is heard but leaves the
    // current menu up. The negative test must come before the cast: -1 as a size_t would be a huge
    // number.
    if (grid < 0 || grid >= kChoiceMenus || static_cast<std::size_t>(grid) >= grids.size())
        return;
    // Hiding every grid first means nothing has to remember which one was open, and just the
    // chosen one ends up shown.
    showAllGrids(false);
    activity::setShown(grids[static_cast<std::size_t>(grid)], true);
}

void DinningroomActivity::backButton() {
    activity::playNamedSound(world(), kSelect);
    showAllGrids(false);
    if (grids.size() > kMainMenu)
        activity::setShown(grids[kMainMenu], true);
}

void DinningroomActivity::homeButton() {
    activity::playNamedSound(world(), kSelect);
    setSprite(tableOriginal, spriteOf(table));
    setSprite(clothOriginal, spriteOf(cloth));
    // Stops at the shorter list, so neither index runs past its end when the lengths differ.
    for (std::size_t i = 0; i < platesOriginal.size() && i < plates.size(); ++i)
        setSprite(platesOriginal[i], spriteOf(plates[i]));
    for (std::size_t i = 0; i < chairsOriginal.size() && i < chairs.size(); ++i)
        setSprite(chairsOriginal[i], spriteOf(chairs[i]));
    showAllGrids(false);
    activity::setShown(btnBack, false);
    activity::setShown(btnHome, false);
    // With the panel inactive isOpen is false, so a camera glide still under way will not hide the
    // characterButton that is shown again next.
    activity::setShown(diningRoomActivity, false);
    activity::setShown(characterButton, true);
    activity::setCameraPanning(world(), true);
    activity::setCharactersDraggable(world(), true);
    // Switches on each collider in the list, whatever its state was before the panel opened. That
    // is why Diningroom's check refuses its own opening spot in this list.
    activity::setCollidersEnabled(tapObject, true);
}

std::shared_ptr<const engine::Sprite> DinningroomActivity::spriteNamed(
    const std::string& name) const {
    // Callers get nullptr for an unknown name and then skip setSprite, so the piece keeps its
    // present sprite instead of losing it.
    auto sprite = world().scenes().assets().get<engine::Sprite>(name);
    if (!sprite)
        world().log("DinningroomActivity: no sprite named \"" + name + "\"; the look stays");
    return sprite;
}

void DinningroomActivity::changeTable(const std::string& mySprite) {
    activity::playNamedSound(world(), kClick);
    if (auto sprite = spriteNamed(mySprite))
        setSprite(table, sprite);
}

void DinningroomActivity::changeCloth(const std::string& mySprite) {
    activity::playNamedSound(world(), kClick);
    if (auto sprite = spriteNamed(mySprite))
        setSprite(cloth, sprite);
}

void DinningroomActivity::changePlate(const std::string& mySprite) {
    activity::playNamedSound(world(), kClick);
    // One lookup serves the whole set, so an unknown name is logged once and not once for each
    // plate.
    if (auto sprite = spriteNamed(mySprite))
        for (const auto& plate : plates)
            setSprite(plate, sprite);
}

void DinningroomActivity::changeChair(const std::string& mySprite) {
    activity::playNamedSound(world(), kClick);
    // The chairs all take the same sprite; the menu offers no choice for a single chair.
    if (auto sprite = spriteNamed(mySprite))
        for (const auto& chair : chairs)
            setSprite(chair, sprite);
}

}  // namespace lantern
