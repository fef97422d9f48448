// A small robot factory built in code: a camera with its panner and the
// factory, the rating popup with its two buttons, two robots (buttons, parts,
// assemblies of four slots) and the three sounds the factory plays. Robot 0
// has a one-sprite head, arms of two sprites and a wheel tagged with no slot.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../common/activity_test_world.h"
#include "activities/robots/robot_drag.h"
#include "activities/robots/robot_factory.h"
#include "characters/camera_controller.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"
#include "services/service_types.h"

namespace lantern::testing {

// Each call makes a new object, and shared pointers compare by address, so two looks are equal
// only if they are the very same sprite. The tests rely on this to tell the selected look from the
// plain one.
inline std::shared_ptr<const engine::Sprite> testSprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->size = {0.8f, 0.8f};
    return s;
}

// The constructor builds all the objects and runs no frame, so a test can still subscribe to
// events or change fields before its first frame(). After that, time and input advance only
// through frame(), directly or by way of touch() and tap().
class RobotFactoryTest : public ::testing::Test {
  protected:
    // Both slots differ from the points the tests drag to, so a part found exactly here was
    // snapped into place and did not merely follow the finger.
    static constexpr engine::Vec3 kHeadSlot{-0.2f, 0.9f, 0};
    static constexpr engine::Vec3 kArmsSlot{-0.2f, 0.1f, 0};

    RobotFactoryTest() {
        // Class-wide state outlives a world, so it is cleared before this test's first object is
        // created. Otherwise values from an earlier test in the same process could leak in.
        resetCoreClassWideState();
        resetCharacterClassWideState();
        resetServiceClassWideState();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
        // The test name and process id keep tests that run side by side in separate processes out
        // of each other's folder. A slash in the name would make a subfolder, hence the
        // replacement above. Anything left under the same name is removed first.
        data = std::filesystem::temp_directory_path() /
               ("lantern-robots-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        world.app().setDataDirectory(data);  // the settings store of this test alone
        engine::GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<engine::Camera>();
        panner = &cam.addComponent<CameraController>();
        // The panner starts off, so when a test later finds it enabled, the code under test must
        // have switched it on.
        panner->setEnabled(false);
        factory = &cam.addComponent<RobotFactory>();
        factory->selected = selectedLook;
        factory->unSelectedBase = plainLook;

        popup = &world.createObject("Rate Popup");
        popup->transform().setPosition({0, 0, -1});
        factory->rateUspopup = *popup;
        factory->btnRateUs = button("Rate", {-1.5f, -2, 0});
        factory->btnLater = button("Later", {1.5f, -2, 0});

        for (const char* name : {"Drag", "task-completed-1", "item-select"})
            sound(name);

        engine::GameObject& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        for (int r = 0; r < 2; ++r) {
            engine::GameObject& b =
                world.createObject("Robot " + std::to_string(r) + " Button", &canvas.transform());
            b.addComponent<engine::Image>().sprite = plainLook;
            factory->robots.emplace_back(b);
            engine::GameObject& parts = world.createObject("Robot " + std::to_string(r) + " Parts");
            // Parts and slots start inactive, so whatever a test finds shown was shown by
            // selection().
            parts.setActive(false);
            factory->robotParts.emplace_back(parts);
            engine::GameObject& assembly = world.createObject("Robot " + std::to_string(r));
            // The order of these names matters: the slots are looked up by child index through
            // RobotFactory's constants, not by name.
            for (const char* slot : {"Head Slot", "Arms Slot", "Legs Slot", "Body Slot"})
                world.createObject(slot, &assembly.transform()).setActive(false);
            // The two constants called kHeadSlot are different things. The qualified one is
            // RobotFactory's child index and the other is this fixture's position. The same holds
            // for kArmsSlot below.
            assembly.transform().child(RobotFactory::kHeadSlot)->setPosition(kHeadSlot);
            assembly.transform().child(RobotFactory::kArmsSlot)->setPosition(kArmsSlot);
            factory->alreadyPlacedRobots.emplace_back(assembly);
        }
        engine::Transform& parts0 = factory->robotParts[0]->transform();
        head = &part("Head", "Head", {-4, 2, 0}, parts0);
        // Differs from the order 5 that a held part gets, so a change on pick-up can be seen.
        head->addComponent<engine::SpriteRenderer>().sortingOrder = 12;
        arms = &part("Arms", "Arms", {-4, -1, 0}, parts0);
        // The arms object has no renderer of its own; its two children carry them. Left is created
        // first and has order 7, Right has 9, and the difference lets a test see which order both
        // get when the part goes back.
        for (int side = 0; side < 2; ++side) {
            engine::GameObject& arm =
                world.createObject(side ? "Right" : "Left", &arms->transform());
            auto& r = arm.addComponent<engine::SpriteRenderer>();
            r.setSprite(testSprite("arm"));
            r.sortingOrder = side ? 9 : 7;
        }
        wheel = &part("Wheel", "Untagged", {4, 2, 0}, parts0);
        wheel->addComponent<engine::SpriteRenderer>();
    }
    // The error_code form of remove_all reports failure without throwing, which matters in a
    // destructor. The world is a member, so it is destroyed only after this body has run.
    ~RobotFactoryTest() override {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        resetCharacterClassWideState();
        resetServiceClassWideState();
    }

    // Rate and Later are 3 units apart and their colliders 2 wide, so one tap cannot hit both.
    engine::GameObject& button(const char* name, engine::Vec3 at) {
        engine::GameObject& b = world.createObject(name, &popup->transform());
        b.transform().setPosition(at);
        b.addComponent<engine::BoxCollider2D>().size = {2, 1};
        return b;
    }
    void sound(const char* name) { addNamedSound(world, name); }
    // The renderer is left to the caller, because some parts have one sprite of their own and
    // others have sprites on children. The tag is what links a part to its slot, so a tag that
    // fits no slot gives a part that never mounts. The world owns the object returned.
    engine::GameObject& part(const char* name, const char* tag, engine::Vec3 at,
                             engine::Transform& parent) {
        engine::GameObject& p = world.createObject(name, &parent);
        p.setTag(tag);
        p.transform().setPosition(at);
        p.addComponent<engine::PolygonCollider2D>();
        p.addComponent<RobotDrag>();
        return p;
    }

    void frame(std::vector<engine::Touch> touches = {}) {
        stepWith(world, 1.0f / 60, std::move(touches));
    }
    // Each call runs one whole frame with finger 0, so a press, a move and a release take three
    // frames. Touches are given in screen coordinates, hence the conversion, which needs the main
    // camera to exist.
    void touch(engine::TouchPhase phase, engine::Vec3 at) {
        frame({{0, phase, world.render().worldToScreen(at)}});
    }
    void tap(engine::Vec3 at) {
        touch(engine::TouchPhase::Began, at);
        touch(engine::TouchPhase::Ended, at);
    }
    int plays(const std::string& sound) { return playsOf(world, sound); }
    bool shown(const engine::GameObject& o) { return o.activeSelf(); }
    engine::SpriteRenderer& rendererOf(engine::GameObject& o) {
        return *o.getComponent<engine::SpriteRenderer>();
    }

    // Set before the constructor body runs, which already hands both looks to the factory and the
    // buttons.
    std::shared_ptr<const engine::Sprite> selectedLook = testSprite("selected");
    std::shared_ptr<const engine::Sprite> plainLook = testSprite("plain");
    std::filesystem::path data;
    engine::World world;
    // These pointers only borrow: the world owns the objects and components behind them.
    CameraController* panner = nullptr;
    RobotFactory* factory = nullptr;
    engine::GameObject* popup = nullptr;
    engine::GameObject* head = nullptr;
    engine::GameObject* arms = nullptr;
    engine::GameObject* wheel = nullptr;
};

}  // namespace lantern::testing
