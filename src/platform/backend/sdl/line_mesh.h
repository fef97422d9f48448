// A line renderer as the painter draws it: one quad per segment whose width
// and colour run along the line's length (by point index when every point
// sits on the same spot), times the line's material colour, and round joints
// where the line bends enough for a notch to show. Built into triangles in
// output pixels, with the box they cover.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/backend/sdl/output_view.h"

namespace engine {
class LineRenderer;
}

namespace engine::sdl {

struct LineMesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Output pixels the triangles touch (empty when there are none).
    SDL_Rect box{0, 0, 0, 0};

    void clear();
    void draw(SDL_Renderer* renderer) const;
};

// Appends the line's triangles to `mesh`.
void buildLineMesh(const OutputView& view, const LineRenderer& line, LineMesh& mesh);

// Every vertex of the line is drawn fully opaque.
bool lineIsOpaque(const LineRenderer& line);

// Changes whenever anything that decides the line's pixels changes (points,
// widths, colours, space, and the transform of a local line), so a picture
// of it can be kept until then.
std::uint64_t lineLookHash(const LineRenderer& line);

}  // namespace engine::sdl
