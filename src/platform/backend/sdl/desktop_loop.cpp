/*
 * Opens a window, or falls back to drawing offscreen, and runs the frame loop: collect events,
 * measure the delta, call the game's step, paint the world, present, then wait if vsync does not.
 * Windowless runs take a fixed step and a frame limit, so they end by themselves. After the loop
 * it may save a screenshot from the world and the last painted overlay, then replaces the sound
 * backend while SDL is still up. The Video object owns window and renderer and closes SDL's video
 * on each return after startup.
 */
#include "platform/backend/sdl/desktop_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/backend/headless/recording_audio_backend.h"
#include "platform/backend/sdl/input_mapper.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/scene/world.h"

namespace engine::sdl {

namespace {

constexpr float kWindowlessStep = 1.0f / 60.0f;
// A measured delta is capped, so a stall (a dragged window, a debugger)
// does not make the game jump.
constexpr float kLongestDelta = 0.1f;

// No display server to talk to, and no driver asked for: trying the display
// drivers would only print their complaints before SDL falls back.
bool noDisplayServer() {
#if defined(__linux__)
    // SDL_GetHint also sees the SDL_VIDEODRIVER environment variable, so a driver chosen there is
    // still tried.
    return !SDL_GetHint(SDL_HINT_VIDEODRIVER) && !std::getenv("DISPLAY") &&
           !std::getenv("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

bool startVideo(bool headless, std::string& error) {
    // Override priority is needed because an environment variable would otherwise win over the
    // hint.
    if (headless || noDisplayServer())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
        return true;
    error = SDL_GetError();
    // No usable display driver at all: draw offscreen rather than not at all.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // When the fallback works, error still holds the first failure, so it means something only
    // after false.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
        return true;
    error += std::string("; offscreen: ") + SDL_GetError();
    return false;
}

class Video {
  public:
    // The renderer goes before its window and both before SDL's video. Resetting the hints lets a
    // later run in the same process choose its driver afresh.
    ~Video() {
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace

// Takes XDG_RUNTIME_DIR only if it is an absolute path to an existing directory, else userFolder;
// the error_code keeps a failed lookup from throwing.
std::string defaultScreenshotFile(const std::string& userFolder) {
    std::filesystem::path folder = userFolder;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && std::filesystem::path(runtime).is_absolute() &&
        std::filesystem::is_directory(runtime, ec))
        folder = runtime;
    return (folder / "lantern-screenshot.png").string();
}

DesktopOutcome runDesktop(World& world, const std::function<void(const FrameInput&)>& step,
                          const DesktopOptions& options) {
    auto say = options.say ? options.say : [](const std::string& line) {
        std::fprintf(stderr, "lantern: %s\n", line.c_str());
    };
    DesktopOutcome out;
    std::string error;
    if (!startVideo(options.headless, error)) {
        out.exitCode = 1;
        out.message = "cannot start video: " + error;
        return out;
    }
    // Created only after startVideo succeeded, so its SDL_QuitSubSystem pairs with that one start.
    Video video;
    const char* driver = SDL_GetCurrentVideoDriver();
    out.videoDriver = driver ? driver : "";
    out.windowless =
        options.headless || out.videoDriver == "offscreen" || out.videoDriver == "dummy";
    if (out.windowless && !options.headless)
        say("no display (video driver \"" + out.videoDriver + "\"); running headless");

    // Without a display the window's pixels are plain memory: no graphics
    // library needs to be loaded behind the software renderer.
    if (out.windowless)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (out.windowless)
        flags |= SDL_WINDOW_HIDDEN;
    video.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!video.window) {
        out.exitCode = 1;
        out.message = std::string("cannot open a window: ") + SDL_GetError();
        return out;
    }
    if (!out.windowless)
        video.renderer = SDL_CreateRenderer(video.window, -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!video.renderer)
        video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
    if (!video.renderer) {
        out.exitCode = 1;
        out.message = std::string("cannot draw in the window: ") + SDL_GetError();
        return out;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(video.renderer, &info);
    // Reads back what was granted, as vsync is only a request; the software renderer above does
    // not ask for it.
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetWindowDisplayMode(video.window, &mode) == 0 && mode.refresh_rate > 0
                            ? mode.refresh_rate
                            : 60;

    // Comes after the last early return, so the swap back at the end is not skipped.
    if (options.sound)
        world.audio().setBackend(std::make_unique<SdlAudio>(options.contentRoot, say));

    std::optional<long long> frameLimit = options.frames;
    std::optional<float> fixed = options.fixedStep;
    if (out.windowless) {
        if (!fixed)
            fixed = kWindowlessStep;
        // Rounds up to whole frames, less a hair for rounding error: 120.5 steps give 121 frames,
        // 120.0000000005 give 120.
        if (!frameLimit)
            frameLimit =
                static_cast<long long>(std::ceil(options.windowlessSeconds / *fixed - 1e-9));
    }

    // Outlives the painter, because the screenshot needs the overlay after the loop.
    std::vector<OverlayCommand> shownOverlay;
    {
        InputMapper mapper;
        WorldPainter painter(video.renderer, options.contentRoot);
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        int screenW = width, screenH = height;
        while (!frameLimit || out.frames < *frameLimit) {
            pumpEvents(mapper);
            // Leaves before the step, while a quit asked for by the game below still gets its last
            // frame shown.
            if (mapper.quitRequested())
                break;
            const Uint64 now = SDL_GetPerformanceCounter();
            // The first frame has no predecessor to measure from and is given one refresh
            // interval, 1/60 s at 60 Hz.
            float delta =
                out.frames == 0 ? 1.0f / refresh : static_cast<float>((now - last) / ticks);
            last = now;
            // A fixed step is used as given; a measured stall of 2.5 s becomes 0.1 s.
            delta = fixed ? *fixed : std::clamp(delta, 0.0f, kLongestDelta);

            int winW = 0, winH = 0, outW = 0, outH = 0;
            SDL_GetWindowSize(video.window, &winW, &winH);
            SDL_GetRendererOutputSize(video.renderer, &outW, &outH);
            if (outW > 0 && outH > 0) {
                screenW = outW;
                screenH = outH;
            }
            // Window size and pixel size differ on high-DPI displays, say 800x600 drawn as
            // 1600x1200, so the frame gets both.
            step(mapper.takeFrame(delta, winW > 0 ? winW : screenW, winH > 0 ? winH : screenH,
                                  screenW, screenH));
            ++out.frames;
            painter.paint(world);
            SDL_RenderPresent(video.renderer);
            shownOverlay = painter.lastOverlay();
            if (world.app().quitRequested())
                break;

            if (!out.windowless) {
                const bool minimised = (SDL_GetWindowFlags(video.window) & SDL_WINDOW_MINIMIZED);
                // A present may return at once for a minimised window even with vsync on.
                if (minimised || !vsync) {
                    // No vsync to wait on: keep to the display's rate anyway.
                    const double spent = (SDL_GetPerformanceCounter() - last) / ticks;
                    // Measured from this frame's start: at 60 Hz, 6 ms of work leaves 10.67 ms,
                    // cut to a 10 ms delay.
                    const double wait = 1.0 / refresh - spent;
                    if (wait > 0)
                        SDL_Delay(static_cast<Uint32>(wait * 1000));
                }
            }
        }
    }

    // A run that wanted a window, found no display and was given no length
    // (someone just wanted to play) shows what it drew.
    const bool noDisplay = out.windowless && !options.headless && !options.frames;
    const std::string shot = !options.screenshot.empty() ? options.screenshot
                             : noDisplay                 ? options.windowlessScreenshot
                                                         : "";
    if (!shot.empty()) {
        // Without a painted frame, as with a limit of 0, there is no overlay to hand over.
        if (std::string why = saveScreenshot(world, shot, options.contentRoot,
                                             out.frames > 0 ? &shownOverlay : nullptr);
            !why.empty()) {
            out.exitCode = 1;
            out.message = "screenshot: " + why;
        } else {
            std::error_code ec;
            const auto where = std::filesystem::absolute(shot, ec);
            out.note = "screenshot in " + (ec ? shot : where.string());
        }
    }
    // The mixer closes here, while SDL is still up; the world may live on.
    if (options.sound)
        world.audio().setBackend(std::make_unique<RecordingAudioBackend>());
    return out;
}

}  // namespace engine::sdl
