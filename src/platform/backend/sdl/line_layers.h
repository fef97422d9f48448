// Pictures of long runs of lines, so a drawing of many strokes costs the
// software renderer a copy a frame instead of every triangle of every stroke.
//
// A run is a sequence of opaque lines drawn one right after another (the
// strokes of a drawing pad). Its lines are drawn into two pictures of the
// output's size: the ones below the stroke being drawn and the ones above it;
// the stroke being drawn (the one line that changed since the last frame) is
// drawn straight onto the output between them. When the next stroke starts
// right above it, the finished one is added to the lower picture, so a drawing
// that grows stroke by stroke never redraws what it already has. Anything else
// (the view moved, a line changed that was in a picture, lines went away)
// draws the pictures again. Lines are opaque, so the pictures give the same
// pixels as drawing every line would.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/sdl/line_mesh.h"
#include "platform/backend/sdl/output_view.h"

namespace engine {
class LineRenderer;
}

namespace engine::sdl {

class LineLayers {
  public:
    // Runs with fewer points than this are drawn line by line.
    static constexpr std::size_t kMinPoints = 2048;

    explicit LineLayers(SDL_Renderer* renderer);
    ~LineLayers();
    LineLayers(const LineLayers&) = delete;
    LineLayers& operator=(const LineLayers&) = delete;

    // Whether a run of these lines is kept as pictures (else the caller draws them).
    static bool worthKeeping(const std::vector<const LineRenderer*>& run);
    // Draws the run onto the renderer's current target, within its clip.
    void draw(const OutputView& view, const std::vector<const LineRenderer*>& run);
    // Pictures of runs not drawn since the last call are let go.
    void endFrame();

    // Lines drawn into pictures since the start (what a test or benchmark
    // can watch to see that a frame reused them).
    std::size_t linesDrawnIntoPictures() const { return linesIntoPictures_; }

    struct Picture;

  private:
    struct LineKey {
        std::uint64_t id = 0;
        std::uint64_t look = 0;
        friend bool operator==(const LineKey&, const LineKey&) = default;
    };
    struct Run;
    Run& runFor(const std::vector<const LineRenderer*>& lines);
    bool grewOnTop(const Run& run, const std::vector<LineKey>& now) const;
    // Draws lines [from, to) into the picture (wiped first when `fresh`);
    // false when the renderer gives no picture to draw on.
    bool paintInto(Picture& picture, const OutputView& view,
                   const std::vector<const LineRenderer*>& lines, std::size_t from, std::size_t to,
                   bool fresh);
    void drawStraight(const OutputView& view, const LineRenderer& line);

    SDL_Renderer* renderer_;
    std::vector<std::unique_ptr<Run>> runs_;
    LineMesh mesh_;
    std::size_t linesIntoPictures_ = 0;
};

}  // namespace engine::sdl
