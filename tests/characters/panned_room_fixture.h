// The room of the core tests with the camera panner on its camera, as the
// shipped rooms have it.
#pragma once

#include "characters/camera_controller.h"
#include "characters/character_types.h"
#include "core/room_fixture.h"

namespace lantern::testing {

class PannedRoomTest : public RoomTest {
  protected:
    PannedRoomTest() {
        resetCharacterClassWideState();
        registerCharacterTypes(types);
    }
    void addPanner(engine::GameObject& camera) override {
        panner = &camera.addComponent<CameraController>();
    }

    CameraController* panner = nullptr;
};

}  // namespace lantern::testing
