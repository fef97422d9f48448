// A small kitchen for the restore tests: a cup (with a handle drawn above it) on
// a shelf, a plate on the table and a pot that gets its depth on a first visit;
// play() is what the child did there before leaving.
#pragma once

#include "persistence/saver/saver_fixture.h"

namespace lantern::testing {

inline void expectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

class RestoreTest : public SaverTest {
  protected:
    // The kitchen as designed: a cup (with a handle drawn above it) on the
    // shelf, a plate on the table, and a pot that gets its depth on a first
    // visit.
    void build() {
        enter("Kitchen");
        table = &object("Table", {3, -1, 0});
        shelf = &object("Shelf", {-4, 1, 0});
        cup = &prop("Cup", {-4, 1.5f, 0}, 2, &shelf->transform());
        handle = &sprite(object("Handle", {}, &cup->transform()), 5);
        plate = &prop("Plate", {3, -0.5f, 0}, 7, &table->transform());
        pot = &sprite(object("Pot", {0, -3, 0}), 30);
        auto& s = addSaver();
        s.fileSystem = &files;
        s.arrayOfObjectStateToSave = {cup, plate};
        s.arrayOfAllObjects = {table->transform(), shelf->transform(), cup->transform(),
                               plate->transform()};
        s.arrayOfInteractableForInitStoringOrder = {pot->transform()};
        frame();
    }
    // What the child did: the cup went onto the table (and was left bigger
    // and in front), the plate was put away.
    void play() {
        cup->transform().setParent(&table->transform(), true);
        cup->transform().setLocalPosition({-0.5f, 0.25f, 0.7f});
        cup->transform().setLocalScale({0.8f, 0.6f, 1});
        cup->ChangeMySortingOrderAccordingToPlace(40, "Drag_Layer");
        plate->isAllowToDrag = false;
        plate->gameObject().setActive(false);
        cameraObject->transform().setPosition({2.5f, 0, -10});
    }
    void saveAndReturn() {
        ASSERT_TRUE(saver->SaveTheState());
        build();
    }
    engine::Transform* parentOf(Interactable* p) { return p->transform().parent(); }

    FailingFileSystem files;  // real files unless told to fail
    engine::GameObject* table = nullptr;
    engine::GameObject* shelf = nullptr;
    Interactable* cup = nullptr;
    Interactable* plate = nullptr;
    engine::SpriteRenderer* handle = nullptr;
    engine::SpriteRenderer* pot = nullptr;
};

}  // namespace lantern::testing
