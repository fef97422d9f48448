// The room fixture of the interaction tests with characters: a shelf under
// the camera with its button, and characters rigged in code the way the
// content's rigs are (bones "LeftArm_3" / "RightArm_3" with a hand and a hold
// point, arm meshes under "SpriteMeshes", three outfits).
//
// The room: camera half height 4 (1 px = 0.01 units on 1200 x 800), a 24 x 8
// background (maxHeightFromCenter 4). The shelf's strip is 12 x 1.6, so it
// hangs at world y -4.8 and opening moves the camera down to -1.6.
#pragma once

#include <string>
#include <vector>

#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/panned_room_fixture.h"
#include "platform/anim/animator.h"
#include "platform/ui/ui_widgets.h"

namespace lantern::testing {

class CharacterTest : public PannedRoomTest {
  protected:
    static constexpr float kStripHeight = 1.6f;
    static constexpr float kPointY = -0.5f;  // standing points, local to the strip

    // Outfits are meshes of this order; the body spans orders 0 to 4.
    CharacterManager& character(const std::string& name, engine::Vec3 at,
                                engine::Transform* parent = nullptr, int outfit = 0) {
        auto& root = object(name, at, parent);
        root.setTag("Character");
        box(root, {0.6f, 1.6f}).offset = {0, 0.8f};
        root.addComponent<engine::Animator>();
        auto& meshes = object("SpriteMeshes", at, &root.transform());
        mesh(object("Body", at, &meshes.transform()), 2);
        mesh(object("LeftArm_2", at, &meshes.transform()), 0);
        mesh(object("RightArm_2", at, &meshes.transform()), 4);
        std::vector<engine::GameObject*> outfits;
        for (int i = 0; i < 3; ++i) {
            auto& o = object("Outfit " + std::to_string(i), at, &meshes.transform());
            mesh(o, 3);
            o.setActive(i == outfit);
            outfits.push_back(&o);
        }
        for (const char* side : {"LeftArm_3", "RightArm_3"}) {
            const float x = side[0] == 'L' ? -0.3f : 0.3f;
            auto& bone = object(side, at + engine::Vec3{x, 0.8f, 0}, &root.transform());
            auto& hand =
                object(std::string(side) + " hand", bone.transform().position(), &bone.transform());
            object(std::string(side) + " hold", hand.transform().position(), &hand.transform());
        }
        return addConfigured<CharacterManager>(root, [&](CharacterManager& c) {
            c.AutoGetParts = true;
            c.originalScale = {1, 1, 1};
            for (auto* o : outfits)
                c.arrayOfDress.emplace_back(*o);
        });
    }

    engine::SkinnedSpriteMesh& mesh(engine::GameObject& o, int order) {
        auto& m = o.addComponent<engine::SkinnedSpriteMesh>();
        m.sprite = makeSprite({0.5f, 0.5f});
        m.sortingOrder = order;
        return m;
    }

    // The strip with `points` standing points 2 units apart, centred, and the
    // open/close button on a canvas.
    CharacterBarController& buildShelf(int points = 4) {
        auto& canvas = object("Canvas");
        canvas.addComponent<engine::Canvas>();
        buttonObject = &object("Shelf Button", {1100, 60, 0}, &canvas.transform());
        buttonObject->transform().setLocalPosition({1100, 60, 0});
        button = &buttonObject->addComponent<engine::Button>();
        button->size = {80, 80};

        shelfObject = &object("Shelf", {0, -4, 0}, &cameraObject->transform());
        auto& strip = shelfObject->addComponent<engine::SpriteRenderer>();
        strip.sprite = makeSprite({12, kStripHeight}, "strip");
        strip.sortingOrder = -50;
        for (int i = 0; i < points; ++i)
            object("Point " + std::to_string(i), {}, &shelfObject->transform())
                .transform()
                .setLocalPosition({(static_cast<float>(i) - 0.5f * (points - 1)) * 2, kPointY, 0});
        shelf =
            &addConfigured<CharacterBarController>(*shelfObject, [&](CharacterBarController& s) {
                s.isAutoGetStandingPoints = true;
                s.characterPanelTransform = buttonObject->transform();
                s.ButtonYPositionWithHiddenPanel = 60;
                s.ButtonYPositionWithShowingPanel = 220;
            });
        return *shelf;
    }

    engine::Transform& point(int i) { return *shelfObject->transform().child(i); }

    // A character standing on point i from the start.
    CharacterManager& shelved(const std::string& name, int i) {
        CharacterManager& c = character(name, point(i).position(), &point(i));
        c.gameObject().transform().setLocalPosition({0, 0, 0});
        return c;
    }

    void click(const std::string& name) {
        engine::FrameInput f;
        f.deltaTime = kDt;
        f.clickedButtons = {name};
        world.step(f);
    }
    void openShelf() {
        click("Shelf Button");
        settle(1);
    }
    std::string onPoint(int i) {
        engine::Transform& p = point(i);
        std::string out;
        for (engine::Transform* c : p.children())
            out += (out.empty() ? "" : "+") + c->gameObject().name();
        return out.empty() ? "-" : out;
    }
    std::string row() {
        std::string out;
        for (int i = 0; i < shelfObject->transform().childCount(); ++i)
            out += (i ? " " : "") + onPoint(i);
        return out;
    }
    static std::string layerOf(const Interactable& c) {
        return c.gameObject()
            .getComponentInChildren<engine::SkinnedSpriteMesh>(true)
            ->sortingLayerName;
    }

    engine::GameObject* shelfObject = nullptr;
    engine::GameObject* buttonObject = nullptr;
    engine::Button* button = nullptr;
    CharacterBarController* shelf = nullptr;
};

}  // namespace lantern::testing
