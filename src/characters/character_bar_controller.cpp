/*
 * Runs the shelf around stop, which is true while the shelf is closed or sliding and false once it
 * is open. OpenPanel and ClosePanel start slides for the strip, button, camera and characters,
 * keep them in slides_, and finish in a callback on the camera's slide. Touch events scroll the
 * strip, open a gap under a hovering character or adopt a dropped one. PanLock::stop is shared
 * with other code and holds off camera panning meanwhile. The slides aim at heights recorded in
 * start, so the strip has to be measured before it first opens.
 */
#include "characters/character_bar_controller.h"

#include <algorithm>

#include "characters/attacher_objects.h"
#include "characters/character_manager.h"
#include "core/animation_calls.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "core/pan_lock.h"
#include "platform/anim/tween_manager.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr float kSlide = 0.8f;
constexpr float kGapGlide = 0.25f;
constexpr float kTakenPoint = 100;

void putOnCharacterLayer(engine::GameObject& o) {
    for (auto* r : o.getComponentsInChildren<engine::SpriteRenderer>(false))
        r->sortingLayerName = "Character_Layer";
    for (auto* r : o.getComponentsInChildren<engine::SkinnedSpriteMesh>(false))
        r->sortingLayerName = "Character_Layer";
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------

void CharacterBarController::awake() {
    instance = this;
}

// The lambdas hold a plain pointer to the shelf; the owner argument is the key by which onDisable
// removes them.
void CharacterBarController::onEnable() {
    MainScript::OnMouseDown.subscribe([this](engine::Vec3 p) { OnTouchBegin(p); }, this);
    MainScript::OnMouseMoved.subscribe([this] { OnTouchMoved(); }, this);
    MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); }, this);
}

void CharacterBarController::onDisable() {
    MainScript::OnMouseDown.unsubscribeOwner(this);
    MainScript::OnMouseMoved.unsubscribeOwner(this);
    MainScript::OnMouseEnded.unsubscribeOwner(this);
}

void CharacterBarController::start() {
    myCamera = world().render().mainCamera();
    myBarRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    // The order matters: measuring moves the strip to its place under the view, and the next call
    // records that height as the closed position.
    SetPanelRelatedSettings();
    CalculatePositionsData();
    if (isAutoGetStandingPoints) {
        arrayOfStandingPoints.clear();
        for (engine::Transform* c : transform().children())
            arrayOfStandingPoints.emplace_back(*c);
    }
    for (CharacterManager* c : charactersOnPoints()) {
        c->isInCharacterBar = true;
        if (MakeScalingUpFactor_CharacterScale)
            c->originalScale = {CharacterScalingUpFactor, CharacterScalingUpFactor, 1};
    }
    putOnCharacterLayer(gameObject());
    if (engine::Transform* t = characterPanelTransform.get())
        characterPanelButton = t->gameObject().getComponent<engine::Button>();
    if (engine::Button* button = characterPanelButton.get()) {
        // The listener captures a Ref and looks it up at each press, so a press after the shelf is
        // gone does nothing.
        engine::Ref<CharacterBarController> self(this);
        button->addListener([self] {
            if (CharacterBarController* s = self.get())
                s->PanelButtonFunction();
        });
    }
    // Nothing can be dropped onto the body parts of characters on the shelf.
    for (PlacingObjectData* area : gameObject().getComponentsInChildren<PlacingObjectData>(true))
        if (auto* c = area->gameObject().getComponent<engine::Collider2D>())
            c->setEnabled(false);
    // Set before the call, because ClosePanel takes its quiet path until this is true, and the
    // shelf would stay active.
    started_ = true;
    ClosePanel();
}

void CharacterBarController::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::SpriteRenderer>())
        check.problem("needs a sprite renderer on its own object (the strip)");
    const engine::Transform* parent = transform().parent();
    if (!parent || !parent->gameObject().getComponent<engine::Camera>())
        check.problem("must be a child of the main camera (it slides with the view)");
    if (!characterPanelTransform)
        check.field("characterPanelTransform", "is empty");
    else if (!characterPanelTransform->gameObject().getComponent<engine::Button>())
        check.field("characterPanelTransform", "names an object without a Button");
    if (!isAutoGetStandingPoints && arrayOfStandingPoints.empty())
        check.field("arrayOfStandingPoints", "is empty and isAutoGetStandingPoints is off");
    for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
        if (!isAutoGetStandingPoints && !arrayOfStandingPoints[i])
            check.field("arrayOfStandingPoints", "item " + std::to_string(i) + " is empty");
}

// --- measuring -------------------------------------------------------------------

void CharacterBarController::SetPanelRelatedSettings() {
    // Measures strip and view, places the strip and derives its scroll limits. Without a camera it
    // assumes a half-height of 5 and a camera height of 0; the screen height counts as at least 1,
    // which keeps the division defined.
    engine::SpriteRenderer* bar = myBarRenderer.get();
    if (!bar) {
        world().log(world().pathOf(gameObject()) + ": the shelf has no strip to measure");
        return;
    }
    const engine::Camera* cam = myCamera.get();
    const engine::Input& input = world().input();
    const float a = cam ? cam->orthographicSize : 5;
    const float H = static_cast<float>(std::max(1, input.screenHeight()));
    const float V = a * static_cast<float>(input.screenWidth()) / H;
    panelHeight = bar->bounds().size.y;

    const float cameraY = cam ? cam->transform().position().y : 0;
    engine::Vec3 p = transform().position();
    // Puts the top edge of a centred strip maxHeightFromCenter below the camera: with camera y 0,
    // a limit of 5 and a strip 2 high, its centre goes to -6 and its top to -5.
    p.y = cameraY - MainScript::maxHeightFromCenter - 0.5f * panelHeight;
    transform().setPosition(p);

    const float x0 = transform().localPosition().x;
    const float w = bar->bounds().size.x;
    // The strip may move until one of its ends meets the view's edge: w 30, V 8 and x0 0 give -7
    // to 7.
    minimum_CameraX = x0 - 0.5f * w + V;
    maximum_CameraX = x0 + 0.5f * w - V;
    // Trims the strip to the width of the view, then measures again. For w 30, V 8 and x0 0 at
    // scale 1 the width becomes 30 - 14 = 16, and the second pass gets 0 for both limits, so
    // nothing can scroll. The flag is cleared first to stop the recursion after one round.
    if (isScrollingOff) {
        isScrollingOff = false;
        bar->setDrawMode(engine::SpriteDrawMode::Sliced);
        const engine::Vec2 drawn = bar->drawnSize();
        bar->size = {drawn.x + 2 * minimum_CameraX, drawn.y};
        SetPanelRelatedSettings();
    }
}

// Both heights serve as absolute targets for the slides, so an opening or closing broken off
// halfway and reversed still ends at the exact place.
void CharacterBarController::CalculatePositionsData() {
    originalPositionY = transform().localPosition().y;
    const engine::Camera* cam = myCamera.get();
    cameraInitPositionY = cam ? cam->transform().position().y : 0;
}

engine::Vec3 CharacterBarController::worldPoint(engine::Vec2 screen) const {
    engine::Vec3 p = world().render().screenToWorld(screen);
    p.z = 0;
    return p;
}

bool CharacterBarController::stripContains(engine::Vec3 p) const {
    const engine::SpriteRenderer* bar = myBarRenderer.get();
    return bar && bar->bounds().contains2D(p);
}

// --- points ----------------------------------------------------------------------

std::vector<CharacterManager*> CharacterBarController::charactersOnPoints() const {
    std::vector<CharacterManager*> out;
    for (const auto& point : arrayOfStandingPoints)
        if (const engine::Transform* p = point.get())
            for (engine::Transform* c : p->children())
                if (auto* character = c->gameObject().getComponent<CharacterManager>())
                    out.push_back(character);
    return out;
}

// Ignores whether points are taken, since the gap has to open wherever the character hovers. On a
// tie the lower index wins, and an empty list gives 0.
int CharacterBarController::FindTheNearestChildPoint(const engine::Transform& objectDragged) const {
    const engine::Vec3 here = objectDragged.position();
    int result = 0;
    float best = 0;
    for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
        const engine::Transform* p = arrayOfStandingPoints[i].get();
        const float d = p ? engine::distance(here, p->position()) : kTakenPoint;
        if (i == 0 || d < best) {
            best = d;
            result = static_cast<int>(i);
        }
    }
    return result;
}

int CharacterBarController::FindTheNearestChild_WithoutParent(
    const engine::Transform& objectDragged) const {
    const engine::Vec3 here = objectDragged.position();
    int result = 0;
    float best = 0;
    for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
        const engine::Transform* p = arrayOfStandingPoints[i].get();
        // With the first point taken and free ones at 3 and 1.5 the distances are 100, 3 and 1.5,
        // so index 2 wins. The strict comparison below keeps index 0 when all are taken.
        const float d =
            p && p->childCount() == 0 ? engine::distance(here, p->position()) : kTakenPoint;
        if (i == 0 || d < best) {
            best = d;
            result = static_cast<int>(i);
        }
    }
    return result;
}

// --- touches -----------------------------------------------------------------------

void CharacterBarController::OnTouchBegin(engine::Vec3 mosPosition) {
    location = worldPoint({mosPosition.x, mosPosition.y});
    if (stop || !stripContains(location))
        return;
    // Holds the camera still for this touch, which could otherwise pan the room along with the
    // strip; OnTouchEnded releases it.
    PanLock::stop = true;
    const engine::Vec2 pointer = world().input().pointerPosition();
    TouchStartingPosition = {pointer.x, pointer.y, 0};
    PanelStartingPostion = transform().localPosition();
    onTouchMove = true;
}

void CharacterBarController::OnTouchMoved() {
    // onTouchMove is set by a touch that began on the strip, so a drag begun in the room neither
    // scrolls it nor opens gaps.
    if (stop || !onTouchMove)
        return;
    const engine::Vec2 pointer = world().input().pointerPosition();
    location = worldPoint(pointer);
    if (engine::GameObject* held = ItemMover::selectedItem.get()) {
        if (held->compareTag("Character") && stripContains(held->transform().position()))
            openGap(held->transform());
        return;
    }
    // Leaving the strip only pauses the scroll; the start values are kept and it resumes when the
    // pointer returns.
    if (!stripContains(location))
        return;
    currentTouchPosition = {pointer.x, pointer.y, 0};
    const engine::Vec3 d =
        worldPoint(pointer) - worldPoint({TouchStartingPosition.x, TouchStartingPosition.y});
    float x = PanelStartingPostion.x + d.x;
    if (x < minimum_CameraX)
        x = minimum_CameraX;
    else if (x > maximum_CameraX)
        x = maximum_CameraX;
    const engine::Vec3 local = transform().localPosition();
    transform().setLocalPosition({x, local.y, local.z});
}

// Moves the characters between the hovered point a and the free point b one place towards b, which
// leaves a empty. With points 0 to 3, b 3 and a 1, the character on 1 goes to 2, then the former
// one on 2 goes to 3. With b 0 and a 2 it runs the other way, 2 to 1 and 1 to 0. If a is itself b,
// nothing moves.
void CharacterBarController::openGap(engine::Transform& hovering) {
    const int a = FindTheNearestChildPoint(hovering);
    // Stays 0 when no point is free; for a above 0 the shift then runs down to point 0, which ends
    // up with two children.
    int b = 0;
    for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
        if (const engine::Transform* p = arrayOfStandingPoints[i].get();
            p && p->childCount() == 0) {
            b = static_cast<int>(i);
            break;
        }
    auto point = [&](int j) { return arrayOfStandingPoints[std::size_t(j)].get(); };
    auto shift = [&](int j, int to) {
        engine::Transform* from = point(j);
        engine::Transform* dest = point(to);
        if (from && dest && from->childCount() > 0)
            moveCharacter(*from->child(0), *dest);
    };
    if (b > a)
        for (int j = a; j <= b - 1; ++j)
            shift(j, j + 1);
    else if (a > b)
        for (int j = a; j >= b + 1; --j)
            shift(j, j - 1);
}

void CharacterBarController::moveCharacter(engine::Transform& character, engine::Transform& to) {
    // Appended as the new point's last child, so the loop still finds that
    // point's own former character first.
    character.setParent(&to, true);
    // The new parent is set by now, so local x 0 is the centre of the new point.
    world().tweens().localMoveX(character, 0, kGapGlide);
}

// Ends a scroll and, when a tagged character is held over the strip, adopts it. The lock is
// released before the checks, so a touch ending off the strip frees the camera too.
void CharacterBarController::OnTouchEnded() {
    onTouchMove = false;
    PanLock::stop = false;
    engine::GameObject* held = ItemMover::selectedItem.get();
    if (!held || !held->compareTag("Character") || !stripContains(held->transform().position()) ||
        arrayOfStandingPoints.empty())
        return;
    // The drag controller's delayed drop then finds nothing to drop.
    ItemMover::selectedItem = {};
    putOnCharacterLayer(*held);
    engine::Transform& t = held->transform();
    // Detached before the search, so that a point it still belonged to can count as free.
    t.setParent(nullptr, true);
    const int i = FindTheNearestChild_WithoutParent(t);
    if (engine::Transform* p = arrayOfStandingPoints[std::size_t(i)].get())
        t.setParent(p, true);
    t.setLocalPosition({0, 0, 0});
    t.setLocalScale({CharacterScalingUpFactor, CharacterScalingUpFactor, 1});

    auto* character = held->getComponent<CharacterManager>();
    if (!character)
        return;
    character->isInCharacterBar = true;
    playFirstAnimatorClip(*held);
    character->StopLoopSound();
    for (int side = 0; side < 2; ++side) {
        engine::Transform* hand = character->hand(side);
        if (!hand)
            continue;
        // The item sits two levels down, as first child of the hand's first child; it is silenced
        // and reset before its hand is switched off.
        if (engine::Transform* hold = hand->child(0); hold && hold->childCount() > 0)
            if (auto* item = hold->child(0)->gameObject().getComponent<Interactable>()) {
                item->StopLoopSound();
                item->ResetMe();
            }
        hand->gameObject().setActive(false);
    }
    character->setOwnAreaEnabled(false);
}

// --- opening and closing -------------------------------------------------------------

void CharacterBarController::PanelButtonFunction() {
    if (ItemMover::selectedItem)
        OnTouchEnded();
    // stop tells the direction: ClosePanel sets it at once, and an opening clears it when its
    // slide ends.
    if (stop)
        OpenPanel();
    else
        ClosePanel();
}

void CharacterBarController::setButtonInteractable(bool on) {
    if (engine::Button* b = characterPanelButton.get())
        b->interactable = on;
}

void CharacterBarController::stopSliding() {
    for (engine::TweenHandle& h : slides_)
        h.kill();
    slides_.clear();
}

bool CharacterBarController::closed() const {
    if (gameObject().activeSelf() || isCharacterPanelOpen)
        return false;
    // The callback that switches the shelf off hangs on the camera's slide alone, so the other
    // slides are checked separately from the flags.
    return std::none_of(slides_.begin(), slides_.end(),
                        [](const engine::TweenHandle& h) { return h.alive(); });
}

void CharacterBarController::ScaleUpCharacter() {
    for (CharacterManager* c : charactersOnPoints()) {
        slides_.push_back(world().tweens().scale(c->transform(), CharacterScalingUpFactor, kSlide));
        c->setOwnAreaEnabled(false);
        c->setHandsShown(false);
    }
}

void CharacterBarController::ScaleDownCharacter() {
    for (CharacterManager* c : charactersOnPoints())
        slides_.push_back(
            world().tweens().scale(c->transform(), CharacterScalingDownFactor, kSlide));
}

void CharacterBarController::OpenPanel() {
    stopSliding();
    setButtonInteractable(false);
    PanLock::stop = true;
    gameObject().setActive(true);
    ScaleUpCharacter();
    engine::TweenManager& tweens = world().tweens();
    if (engine::Transform* button = characterPanelTransform.get())
        slides_.push_back(tweens.localMoveY(*button, ButtonYPositionWithShowingPanel, kSlide));
    // The strip is a child of the camera, so its rise of panelHeight cancels the camera's equal
    // fall: with an unscaled camera going from 0 to -2 and local y from -6 to -4, it stays at -6
    // in the world while the view comes down to it.
    slides_.push_back(tweens.localMoveY(transform(), originalPositionY + panelHeight, kSlide));
    engine::Ref<CharacterBarController> self(this);
    // Touches, the button and dragging come back together here, once the camera has arrived and
    // the shelf has its final place in the view.
    auto opened = [self] {
        CharacterBarController* s = self.get();
        if (!s)
            return;
        PanLock::stop = false;
        s->stop = false;
        s->setButtonInteractable(true);
        s->isCharacterPanelOpen = true;
        for (CharacterManager* c : s->charactersOnPoints())
            c->isAllowToDrag = true;
    };
    if (engine::Camera* cam = myCamera.get())
        slides_.push_back(tweens.moveY(cam->transform(), cameraInitPositionY - panelHeight, kSlide)
                              .setOnComplete(opened));
    else
        opened();
}

void CharacterBarController::ClosePanel() {
    if (!started_ || closed()) {
        // Nothing is shown or sliding: only make sure nobody on it can be
        // dragged (the saver relies on it).
        stop = true;
        for (CharacterManager* c : charactersOnPoints())
            c->isAllowToDrag = false;
        return;
    }
    stopSliding();
    setButtonInteractable(false);
    PanLock::stop = true;
    stop = true;
    for (CharacterManager* c : charactersOnPoints())
        c->isAllowToDrag = false;
    // Must come before the shelf is switched off, since the list holds enabled attachers. Their
    // 0.25 s glide fits inside the 0.8 s slide.
    for (AttacherObjects* a : AttacherObjects::enabledUnder(transform()))
        a->ResetAttacherObject();
    ScaleDownCharacter();
    engine::TweenManager& tweens = world().tweens();
    if (engine::Transform* button = characterPanelTransform.get())
        slides_.push_back(tweens.localMoveY(*button, ButtonYPositionWithHiddenPanel, kSlide));
    slides_.push_back(tweens.localMoveY(transform(), originalPositionY, kSlide));
    engine::Ref<CharacterBarController> self(this);
    auto shut = [self] {
        CharacterBarController* s = self.get();
        if (!s)
            return;
        PanLock::stop = false;
        // Left to the end of the slide, because switching off earlier would make the strip and its
        // characters vanish while still in view.
        s->gameObject().setActive(false);
        s->setButtonInteractable(true);
        s->isCharacterPanelOpen = false;
    };
    if (engine::Camera* cam = myCamera.get())
        slides_.push_back(
            tweens.moveY(cam->transform(), cameraInitPositionY, kSlide).setOnComplete(shut));
    else
        shut();
}

}  // namespace lantern
