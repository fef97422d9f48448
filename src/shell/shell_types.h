// The app shell's component types for scene files and copies, and the reset
// of its class-wide state.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "Loading", "LoadingScene", "ScreenFader", "SplashController", "MainScene",
// "SelectionScene", "MainMenu", "LevelSelection", "levelSelectionDrag",
// "DoorScripts", "BackButtonScript".
void registerShellTypes(engine::TypeRegistry& types);

// As in a new process: loading screen at entry 0 with no ads counted, no
// fader, curtain or surviving menu music, the map's intro pan still to come,
// no room being left. Call it whenever a fresh World replaces a previous one
// in the same process (tests in SetUp).
void resetShellClassWideState();

}  // namespace lantern
