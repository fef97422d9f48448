// A small dining room built in code: a camera with its panner, the opening
// spot and the up button (box colliders), the panel with its set-up (five
// menus, a preview of a table, a cloth, three plates and two chairs, the
// room's table, cloth, two plates and two chairs), a prop and a character of
// the room, the hint and the two click sounds. The build list names scenes
// without files, so a load by number is asked for, logged as not loading, and
// the room stays to be looked at.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/activity_test_world.h"
#include "activities/dining/diningroom.h"
#include "activities/dining/dinningroom_activity.h"
#include "characters/camera_controller.h"
#include "characters/character_manager.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "platform/audio/audio_source.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"

namespace lantern::testing {

// Only the name tells these sprites apart. Each call makes a new one, so tests compare names and
// not pointers.
inline std::shared_ptr<engine::Sprite> lookNamed(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->size = {1, 1};
    return s;
}

// The constructor lays out and wires the whole room without stepping it, so the fields are filled
// in before the components' first frame. Tests therefore begin with frame() and only then tap.
class DiningTest : public ::testing::Test {
  protected:
    using Object = engine::Ref<engine::GameObject>;
    // Coarse steps of 0.05 seconds: run(1.2f) is 24 frames.
    static constexpr float kDt = 1.0f / 20;

    DiningTest() {
        // Class-wide state outlives a single test, so it is cleared before any component of this
        // room exists.
        resetCoreClassWideState();
        resetCharacterClassWideState();
        // The order matters: a load by number is resolved through this list, and the up button's
        // test expects it to come out as House.
        world.scenes().setBuildList({"Menu", "Splash", "Map", "House"});
        // The looks that can be chosen by name. A name that is not registered here, such as the
        // tests' "no-such-look", leaves the preview unchanged.
        for (const char* name :
             {"table-oak", "table-blue", "cloth-red", "plate-star", "chair-pink"})
            world.scenes().assets().add(lookNamed(name));

        engine::GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<engine::Camera>();
        panner = &cam.addComponent<CameraController>();

        room = &world.createObject("Room").addComponent<Diningroom>();
        // The spot covers x from -1 to 1 and the up button 0.5 to 2.5, so a tap at -0.8 hits the
        // spot alone, 2.2 the button alone and 0.75 both.
        room->diningActivityObject = box("Spot", {0, 0, 0}, {2, 2});
        room->btnUp = box("Up", {1.5f, 0, 0}, {2, 2});  // overlaps the spot on 0.5 < x < 1

        engine::GameObject& panel = world.createObject("Panel");
        // Switched off before the activity is added, so that its set-up waits until a tap on the
        // spot shows the panel.
        panel.setActive(false);
        room->diningRoomActivity = panel;
        activity = &panel.addComponent<DinningroomActivity>();
        activity->diningRoomActivity = panel;
        // changeGrid() opens the menus 0 to 3; the last one, 4, is what shows after opening and
        // after the back button.
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& g =
                world.createObject("Grid " + std::to_string(i), &panel.transform());
            g.setActive(false);
            activity->grids.emplace_back(g);
        }
        // The preview's looks differ from the "-old" ones of the room below, so a test can tell
        // whether they were copied over.
        activity->table = look("Preview Table", "table-oak", &panel);
        activity->cloth = look("Preview Cloth", "cloth-white", &panel);
        // One plate more than the room has, so carrying the looks over must cope with lists of
        // unequal length.
        for (int i = 0; i < 3; ++i)
            activity->plates.push_back(look("Preview Plate", "plate-plain", &panel));
        for (int i = 0; i < 2; ++i)
            activity->chairs.push_back(look("Preview Chair", "chair-wood", &panel));
        activity->tableOriginal = look("Table", "table-old", nullptr);
        activity->clothOriginal = look("Cloth", "cloth-old", nullptr);
        for (int i = 0; i < 2; ++i) {
            activity->platesOriginal.push_back(look("Plate", "plate-old", nullptr));
            activity->chairsOriginal.push_back(look("Chair", "chair-old", nullptr));
        }
        activity->btnBack = hidden("Back", &panel);
        activity->btnHome = hidden("Home", &panel);
        activity->characterButton = world.createObject("Shelf Button");
        // Lies well away from the places the tests tap. Together with the up button it stands for
        // the things whose colliders are off while the panel is open.
        prop = box("Cup", {-5, -3, 0}, {0.5f, 0.5f});
        activity->tapObject = {prop, room->btnUp};

        engine::GameObject& kid = world.createObject("Kid");
        kid.setTag("Character");
        kid.addComponent<engine::SpriteRenderer>();
        character = &kid.addComponent<CharacterManager>();

        // Neither the hint nor the sounds are assigned to a field of the room or the panel; they
        // are there to be found, so their names must stay as they are.
        hint = &world.createObject("Hand").addComponent<engine::SpriteRenderer>();
        sound("clickMenu");
        sound("item-select");
    }
    // Runs while the world still exists, as members are destroyed after this body.
    ~DiningTest() override { resetCharacterClassWideState(); }

    engine::GameObject& box(const char* name, engine::Vec3 at, engine::Vec2 size) {
        engine::GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider2D>().size = size;
        return o;
    }
    // A null parent makes an object at the top level, which is how the room's own furniture is
    // built.
    Object look(const char* name, const char* sprite, engine::GameObject* parent) {
        engine::GameObject& o = world.createObject(name, parent ? &parent->transform() : nullptr);
        o.addComponent<engine::SpriteRenderer>().setSprite(lookNamed(sprite));
        return o;
    }
    // Unlike look(), this needs a parent. The object starts switched off, so a test can see the
    // panel turn it on.
    Object hidden(const char* name, engine::GameObject* parent) {
        engine::GameObject& o = world.createObject(name, &parent->transform());
        o.setActive(false);
        return o;
    }
    void sound(const char* name) { addNamedSound(world, name); }

    void frame(std::vector<engine::Touch> touches = {}) {
        stepWith(world, kDt, std::move(touches));
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            frame();
    }
    // Takes two frames, press and release. The screen point is worked out once, so a camera that
    // moves in between does not shift the finger.
    void tap(engine::Vec3 at) {
        const engine::Vec2 s = world.render().worldToScreen(at);
        frame({{0, engine::TouchPhase::Began, s}});
        frame({{0, engine::TouchPhase::Ended, s}});
    }
    int plays(const std::string& sound) { return playsOf(world, sound); }
    // The scenes asked for by number (none of them has a file to load).
    std::vector<std::string> loadsAsked() {
        std::vector<std::string> out;
        const std::string mark = "scene: cannot load \"";
        // Finding the mark at position 0 makes this a prefix test. The mark ends with the opening
        // quote, so the name runs from there to the next quote: `scene: cannot load "House"` gives
        // House.
        for (const auto& e : world.events().ofKind("log"))
            if (e.text.rfind(mark, 0) == 0)
                out.push_back(
                    e.text.substr(mark.size(), e.text.find('"', mark.size()) - mark.size()));
        return out;
    }
    // A missing renderer or sprite gives an empty name, so the comparison fails instead of the
    // test crashing.
    static std::string spriteOf(const Object& o) {
        auto* r = o->getComponent<engine::SpriteRenderer>();
        return r && r->sprite ? r->sprite->name : "";
    }
    // Only for objects with a collider, such as those made by box(); the result of the lookup is
    // used directly.
    static bool colliderOn(const Object& o) {
        return o->getComponent<engine::Collider2D>()->enabled();
    }
    // Reads each menu's own switch, which does not depend on the panel being shown. That is how a
    // test can see that closing turned the menus off one by one.
    std::vector<bool> gridsShown() {
        std::vector<bool> out;
        for (const auto& g : activity->grids)
            out.push_back(g->activeSelf());
        return out;
    }

    // Owns all the objects; the plain pointers below point into it and are valid only while it
    // keeps them.
    engine::World world;
    CameraController* panner = nullptr;
    Diningroom* room = nullptr;
    DinningroomActivity* activity = nullptr;
    Object prop;
    CharacterManager* character = nullptr;
    engine::SpriteRenderer* hint = nullptr;
};

}  // namespace lantern::testing
