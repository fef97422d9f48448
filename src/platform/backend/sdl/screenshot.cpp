#include "platform/backend/sdl/screenshot.h"

#include <SDL_image.h>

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

std::string saveScreenshot(World& world, const std::string& file, const std::string& contentRoot,
                           const std::vector<OverlayCommand>* overlay) {
    SDL_Surface* s = renderToSurface(world, world.render().screenWidth(),
                                     world.render().screenHeight(), contentRoot, overlay);
    if (!s)
        return std::string("cannot draw the frame: ") + SDL_GetError();
    std::string error = savePng(s, file);
    SDL_FreeSurface(s);
    return error;
}

}  // namespace engine::sdl
