/*
 * Paints the world into a memory surface with a software renderer of its own and writes it out as
 * a PNG. saveScreenshot chains the two steps; checkScreenshotFile is separate and writes nothing.
 * The functions returning text use an empty string for success.
 */
#include "platform/backend/sdl/screenshot.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/backend/sdl/world_painter.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace engine::sdl {

SDL_Surface* renderToSurface(World& world, int width, int height, const std::string& contentRoot,
                             const std::vector<OverlayCommand>* overlay) {
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The inner block ends the painter while its renderer still exists. The flush makes SDL
        // carry out its queued drawing, so the pixels are in the surface before it is returned.
        WorldPainter painter(renderer, contentRoot);
        painter.makeAllCopies();
        painter.paint(world, overlay);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);
    return surface;
}

std::string savePng(SDL_Surface* surface, const std::string& file) {
    if (!surface)
        return "no picture to save";
    if (IMG_SavePNG(surface, file.c_str()) != 0)
        return "cannot write " + file + ": " + IMG_GetError();
    return {};
}

std::string checkScreenshotFile(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path path = file;
    std::string ext = path.extension().string();
    // Lower-cased, so .PNG passes too; tolower needs the unsigned char, as negative values are not
    // allowed.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".png")
        return file + " does not end in .png";
    std::error_code ec;
    // Looks at the name itself without following a link, so a link to nowhere counts as existing
    // and is then refused as not a plain file.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(fs::status(path, ec)))
        return file + " is not a plain file";
    // A bare name such as shot.png has no parent, so the current folder is checked.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        return "no folder " + folder.string() + " for " + file;
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write in " + folder.string();
    if (fs::exists(status) && ::access(path.c_str(), W_OK) != 0)
        return "cannot write " + file;
    return {};
}

std::string saveScreenshot(World& world, const std::string& file, const std::string& contentRoot,
                           const std::vector<OverlayCommand>* overlay) {
    SDL_Surface* s = renderToSurface(world, world.render().screenWidth(),
                                     world.render().screenHeight(), contentRoot, overlay);
    if (!s)
        return std::string("cannot draw the frame: ") + SDL_GetError();
    // The surface is freed whether or not the write worked.
    std::string error = savePng(s, file);
    SDL_FreeSurface(s);
    return error;
}

}  // namespace engine::sdl
