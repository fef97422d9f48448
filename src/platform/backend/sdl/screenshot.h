// Frames as pictures: the world drawn by the software renderer into a
// surface, which gives the same pixels on every machine for the same frame
// (window, offscreen or no display at all), and PNG files of them.
#pragma once

#include <string>
#include <vector>

#include "platform/render/render.h"

struct SDL_Surface;

namespace engine {
class World;
}

namespace engine::sdl {

// Draws the world as it stands after its last step into a new ARGB8888
// surface of width × height pixels (normally the size the frame was stepped
// at; another size scales the frame). Runs the overlay hooks once, unless
// `overlay` hands in the commands the frame was shown with (hooks may move
// on each time they run, like a fader). The caller frees the surface;
// nullptr when it cannot be made.
SDL_Surface* renderToSurface(World& world, int width, int height,
                             const std::string& contentRoot = "content",
                             const std::vector<OverlayCommand>* overlay = nullptr);

// Writes the surface as a PNG; returns an empty string or what went wrong.
std::string savePng(SDL_Surface* surface, const std::string& file);

// Whether a picture can be written to `file`, asked before a run so that a
// long run is not lost to a typo at its end: empty, else why not (the name
// does not end in .png, its folder is missing or not writable, the name is a
// folder or something other than a plain file).
std::string checkScreenshotFile(const std::string& file);

// Both at once: the world's frame at its own screen size to `file`.
std::string saveScreenshot(World& world, const std::string& file,
                           const std::string& contentRoot = "content",
                           const std::vector<OverlayCommand>* overlay = nullptr);

}  // namespace engine::sdl
