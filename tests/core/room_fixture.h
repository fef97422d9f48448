// A small room built in code for the interaction tests: camera (1 px = 0.01
// units on the 1200 × 800 test screen), background, touch dispatcher, drag
// controller and sound manager, plus builders for props, areas and ground.
// Touches are scripted in world units and converted through the camera.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/interactable.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "core/placing_object_data.h"
#include "core/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/io/engine_types.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace lantern::testing {

inline std::shared_ptr<engine::Sprite> makeSprite(engine::Vec2 size, std::string name = "box") {
    auto s = std::make_shared<engine::Sprite>();
    s->name = std::move(name);
    s->size = size;
    return s;
}

inline std::shared_ptr<engine::AudioClip> makeClip(std::string name, float length = 0.3f) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = std::move(name);
    c->length = length;
    return c;
}

class RoomTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kInteractableLayer = 8;

    RoomTest() {
        resetCoreClassWideState();
        engine::registerEngineTypes(types);
        registerCoreTypes(types);
        world.setTypeRegistry(&types);
    }

    // Objects whose components read their fields when enabled are built
    // switched off, configured, then switched on, as a scene load does.
    template <class T, class F>
    T& addConfigured(engine::GameObject& o, F configure) {
        const bool was = o.activeSelf();
        o.setActive(false);
        T& c = o.addComponent<T>();
        configure(c);
        o.setActive(was);
        return c;
    }

    // The camera panner lives above this module; fixtures that have it add
    // it here, right after the camera, as rooms carry it.
    virtual void addPanner(engine::GameObject&) {}

    engine::GameObject& object(const std::string& name, engine::Vec3 at = {},
                               engine::Transform* parent = nullptr) {
        auto& o = world.createObject(name, parent);
        o.transform().setPosition(at);
        return o;
    }

    engine::SpriteRenderer& sprite(engine::GameObject& o, engine::Vec2 size, int order = 0) {
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = makeSprite(size);
        r.sortingOrder = order;
        return r;
    }

    engine::BoxCollider2D& box(engine::GameObject& o, engine::Vec2 size) {
        auto& c = o.addComponent<engine::BoxCollider2D>();
        c.size = size;
        return c;
    }

    // Camera (and its panner, where a test module has one), background,
    // dispatcher, drag controller, sounds.
    void buildRoom(engine::Vec2 bgSize = {24, 8}, float orthoSize = 4) {
        cameraObject = &object("Main Camera", {0, 0, -10});
        cameraObject->setTag("MainCamera");
        camera = &cameraObject->addComponent<engine::Camera>();
        camera->orthographicSize = orthoSize;
        addPanner(*cameraObject);

        background = &object("Background", {0, 0, 5});
        sprite(*background, bgSize, -100);

        auto& control = object("Controller");
        dispatcher = &addConfigured<MainScript>(
            control, [&](MainScript& m) { m.bgTransform = background->transform(); });
        mover = &addConfigured<ItemMover>(control, [](ItemMover& m) {
            m.interactableLayer = engine::LayerMask{1} << kInteractableLayer;
        });

        auto& soundObject = object("Sounds");
        auto& fx = soundObject.addComponent<engine::AudioSource>();
        auto& loop = soundObject.addComponent<engine::AudioSource>();
        loop.loop = true;
        sounds = &soundObject.addComponent<SoundManager>();
        sounds->effectSource = fx;
        sounds->loopSource = loop;
    }

    // A draggable prop: a sprite with a box collider of the same size.
    Interactable& prop(const std::string& name, engine::Vec3 at, engine::Vec2 size = {1, 1},
                       int order = 0, engine::Transform* parent = nullptr) {
        auto& o = object(name, at, parent);
        sprite(o, size, order);
        box(o, size);
        return o.addComponent<Interactable>();
    }

    // An area with `points` points spaced `spacing` apart along x, centred.
    PlacingObjectData& area(const std::string& name, engine::Vec3 at, engine::Vec2 size,
                            int points = 0, float spacing = 1,
                            engine::Transform* parent = nullptr) {
        auto& o = object(name, at, parent);
        box(o, size);
        for (int i = 0; i < points; ++i) {
            const float x =
                (static_cast<float>(i) - 0.5f * static_cast<float>(points - 1)) * spacing;
            object(name + " point " + std::to_string(i), {at.x + x, at.y, at.z}, &o.transform());
        }
        return addConfigured<PlacingObjectData>(o,
                                                [](PlacingObjectData& a) { a.isAutoGet = true; });
    }

    engine::GameObject& ground(const std::string& name, engine::Vec3 at, engine::Vec2 size) {
        auto& o = object(name, at);
        o.setTag("Ground");
        box(o, size);
        return o;
    }

    static void allow(Interactable& p, PlacingObjectData& a) {
        p.arrayOfAreasToCollideWith.emplace_back(a.gameObject().getComponent<engine::Collider2D>());
    }

    // --- frames and touches ---------------------------------------------------
    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput f;
        f.deltaTime = kDt;
        f.touches = std::move(touches);
        world.step(f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void settle(float seconds = 1) { frames(static_cast<int>(seconds / kDt + 0.5f)); }

    engine::Vec2 screenOf(engine::Vec3 p) { return world.render().worldToScreen(p); }
    void touch(engine::TouchPhase phase, engine::Vec3 at) {
        if (phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Cancelled)
            finger = screenOf(at);
        frame({{0, phase, finger}});
    }
    void down(engine::Vec3 at) { touch(engine::TouchPhase::Began, at); }
    void move(engine::Vec3 at) { touch(engine::TouchPhase::Moved, at); }
    void up() { touch(engine::TouchPhase::Ended, {}); }
    // Down on `from`, one move to `to`, up, then long enough for the release,
    // the glides and falls to finish.
    void drag(engine::Vec3 from, engine::Vec3 to) {
        down(from);
        move(to);
        up();
        settle();
    }

    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (auto& e : const_cast<engine::World&>(world).events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (auto& e : const_cast<engine::World&>(world).events().ofKind("audio.play"))
            out.push_back(e.text);
        return out;
    }

    engine::TypeRegistry types;
    engine::World world;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* background = nullptr;
    MainScript* dispatcher = nullptr;
    ItemMover* mover = nullptr;
    SoundManager* sounds = nullptr;
    engine::Vec2 finger;
};

inline engine::Vec3 pos(const engine::GameObject& o) {
    return o.transform().position();
}

}  // namespace lantern::testing
