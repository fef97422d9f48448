// The desktop run: a resizable window showing the world, the mouse and touch
// screen as touches, Escape / the back key as the back key, sound through the
// mixer, frames paced by the display. On a machine without a display (SDL
// ends up on its offscreen or dummy video driver) or when asked to run
// headless, the run goes windowless: a fixed number of frames at a fixed
// step, drawn by the software renderer, then a screenshot.
//
// This header keeps SDL out of whoever includes it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/input/frame_input.h"

namespace engine {
class World;
}

namespace engine::sdl {

// lantern-screenshot.png in a folder of the user's own, never a shared one:
// $XDG_RUNTIME_DIR when it names a folder, else `userFolder` (the game's
// data folder), so two users on one machine never write the same file.
std::string defaultScreenshotFile(const std::string& userFolder);

struct DesktopOptions {
    std::string title = "Lantern Lane";
    int width = 1200, height = 800;  // the window's starting size
    // Windowless from the start: SDL's offscreen driver and software renderer.
    bool headless = false;
    // Every frame's delta is this value instead of the measured time (the
    // window still paces frames at the display's rate).
    std::optional<float> fixedStep;
    // Stop after this many frames (a window otherwise runs until closed).
    std::optional<long long> frames;
    // Written after the last frame (PNG, at the last frame's screen size).
    std::string screenshot;
    std::string contentRoot = "content";
    // Plays sound through the mixer (the world's audio backend is replaced).
    bool sound = true;
    // Windowless runs without `frames` last this long, at a fixed step of
    // 1/60 s unless `fixedStep` says otherwise.
    double windowlessSeconds = 3;
    // Where a run that wanted a window but found no display, and has no
    // `frames` limit, writes its screenshot when `screenshot` is empty
    // (defaultScreenshotFile); empty: nowhere.
    std::string windowlessScreenshot;
    // Each line the run has to say (sound off, no display, where the
    // screenshot went). Default: standard error.
    std::function<void(const std::string&)> say;
};

struct DesktopOutcome {
    int exitCode = 0;
    std::string message;  // why the run failed; empty on success
    std::string note;     // on success: what is worth telling (screenshot file)
    long long frames = 0;
    bool windowless = false;
    std::string videoDriver;
};

// Runs until the window closes, the game quits (world.app()), or `frames`
// frames. `step` advances the game by one frame (normally World::step).
DesktopOutcome runDesktop(World& world, const std::function<void(const FrameInput&)>& step,
                          const DesktopOptions& options);

}  // namespace engine::sdl
