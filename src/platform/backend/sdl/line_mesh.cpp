/*
 * Turns lines into coloured triangles in output pixels, and tells whether a line is opaque and
 * whether its look has changed. The build goes over the points twice: the first pass lays a quad
 * along each drawable segment and notes its direction, the second reads those directions to fill
 * the bends. Builder appends to the mesh handed in and merges the box at the end, so several lines
 * can share one mesh until clear() empties it.
 */
#include "platform/backend/sdl/line_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/sdl/quad_draw.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/transform.h"

namespace engine::sdl {
namespace {

constexpr float kTurn = 6.2831853f;
// Sides of a whole round joint; a bend's fan uses as many of them as its angle needs.
constexpr int kJointSides = 12;
// A bend whose outer notch is narrower than this (output pixels) is left as it is.
constexpr float kNotchPixels = 0.3f;

// Channels are not clamped here; a product above 1 is cut back in toSdlColor.
Color multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Indices count from the start of the mesh, not of this line, so lines appended earlier stay
// intact. The box starts inside out, so the first vertex sets all four sides.
struct Builder {
    LineMesh& mesh;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;

    int vertex(SDL_FPoint p, SDL_Color c) {
        mesh.vertices.push_back({p, c, {0, 0}});
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        return static_cast<int>(mesh.vertices.size()) - 1;
    }
    void triangle(int a, int b, int c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // A fan of `steps` triangles around `c` from angle a0 through `sweep`.
    void fan(SDL_FPoint c, float r, float a0, float sweep, int steps, SDL_Color col) {
        const int centre = vertex(c, col);
        int previous = vertex({c.x + r * std::cos(a0), c.y + r * std::sin(a0)}, col);
        for (int k = 1; k <= steps; ++k) {
            const float a = a0 + sweep * static_cast<float>(k) / static_cast<float>(steps);
            const int next = vertex({c.x + r * std::cos(a), c.y + r * std::sin(a)}, col);
            triangle(centre, previous, next);
            previous = next;
        }
    }
    // Rounds the box outwards to whole pixels, with one spare on the right and bottom: x from 2.3
    // to 5.2 gives left 2, right 7, width 5. If no vertex was added, x1 is still below x0 and the
    // mesh keeps its old box.
    void finish() {
        if (x1 < x0)
            return;
        const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
        const int right = static_cast<int>(std::ceil(x1)) + 1,
                  bottom = static_cast<int>(std::ceil(y1)) + 1;
        SDL_Rect box{left, top, right - left, bottom - top};
        if (mesh.box.w <= 0 || mesh.box.h <= 0)
            mesh.box = box;
        else
            SDL_UnionRect(&mesh.box, &box, &mesh.box);
    }
};

// The result depends on the order of the words. A multiply carries bits upwards only, so the shift
// brings the high ones back down for the next round.
void mix(std::uint64_t& h, std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
}

void mixFloats(std::uint64_t& h, std::initializer_list<float> values) {
    for (float v : values) {
        std::uint32_t bits;
        // The raw bits are hashed, so any change of value counts, however small, and even 0 and -0
        // differ.
        std::memcpy(&bits, &v, sizeof bits);
        mix(h, bits);
    }
}

}  // namespace

// The box must go along with the triangles, because the next build merges into it. The vectors
// keep their memory for refilling.
void LineMesh::clear() {
    vertices.clear();
    indices.clear();
    box = {0, 0, 0, 0};
}

void LineMesh::draw(SDL_Renderer* renderer) const {
    if (indices.empty())
        return;
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void buildLineMesh(const OutputView& v, const LineRenderer& line, LineMesh& mesh) {
    const std::vector<Vec3> pts = line.worldPositions();
    if (pts.size() < 2)
        return;
    // Length is measured in world units before projection, so the run of width and colour does not
    // depend on the view.
    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + distance(pts[i - 1], pts[i]);
    const float total = along.back();
    const Color material = line.materialColor();
    // Falls back to the index when the length is 0: point 2 of 5 gives 2 / 4 = 0.5. The divisor is
    // at least 1, as lines with fewer than two points have already returned.
    auto fraction = [&](std::size_t i) {
        return total > 0 ? along[i] / total : static_cast<float>(i) / (pts.size() - 1);
    };
    auto halfWidthAt = [&](std::size_t i) {
        const float f = fraction(i);
        // Half the width, in output pixels: widths 1 to 3 at fraction 0.5 and 20 pixels per unit
        // give 2 * 20 / 2 = 20.
        return (line.startWidth + (line.endWidth - line.startWidth) * f) * v.worldPixelsPerUnit / 2;
    };
    auto colorAt = [&](std::size_t i) {
        return toSdlColor(multiply(lerp(line.startColor, line.endColor, fraction(i)), material));
    };

    std::vector<SDL_FPoint> out(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        out[i] = v.worldToOutput(pts[i]);
    // Each segment's direction in output pixels; (0, 0) for one that is not drawn.
    std::vector<SDL_FPoint> dir(pts.size() - 1, SDL_FPoint{0, 0});

    Builder b{mesh};
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const SDL_FPoint p = out[i], q = out[i + 1];
        const float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        const float wa = halfWidthAt(i), wb = halfWidthAt(i + 1);
        // A zero length would divide by zero below. The width tests are written negated so that
        // NaN fails them too. A skipped segment keeps direction (0, 0), which the joint pass looks
        // for.
        if (len == 0 || !drawablePoint(p) || !drawablePoint(q) || !(wa < 1e6f) || !(wb < 1e6f))
            continue;
        dir[i] = {dx / len, dy / len};
        // The direction turned a quarter, used to step sideways from both ends. i0 and i3 lie on
        // one side of the line, i1 and i2 on the other.
        const float nx = -dy / len, ny = dx / len;
        const SDL_Color ca = colorAt(i), cb = colorAt(i + 1);
        const int i0 = b.vertex({p.x + nx * wa, p.y + ny * wa}, ca);
        const int i1 = b.vertex({p.x - nx * wa, p.y - ny * wa}, ca);
        const int i2 = b.vertex({q.x - nx * wb, q.y - ny * wb}, cb);
        const int i3 = b.vertex({q.x + nx * wb, q.y + ny * wb}, cb);
        b.triangle(i0, i1, i2);
        b.triangle(i0, i2, i3);
    }
    // Round joints: the notch on the outside of a bend is filled with an arc;
    // beside a segment that is not drawn, the whole round.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        const float r = halfWidthAt(i);
        const SDL_FPoint c = out[i];
        // Joints thinner than one pixel from centre to edge are left out; NaN fails this test as
        // well.
        if (!(r >= 1 && r < 1e6f) || !drawablePoint(c))
            continue;
        const SDL_FPoint d0 = dir[i - 1], d1 = dir[i];
        if ((d0.x == 0 && d0.y == 0) || (d1.x == 0 && d1.y == 0)) {
            b.fan(c, r, 0, kTurn, kJointSides, colorAt(i));
            continue;
        }
        const float cross = d0.x * d1.y - d0.y * d1.x, dot = d0.x * d1.x + d0.y * d1.y;
        // The size of the turn without its sign, from 0 (straight on) to half a turn (doubling
        // back).
        const float bend = std::atan2(std::abs(cross), dot);
        // Radius times angle is the length of the arc to fill: 5 pixels at 0.05 radians is 0.25,
        // too little to show.
        if (r * bend < kNotchPixels)
            continue;
        // The outside of the bend: away from the way it turns.
        const float side = cross > 0 ? -1.0f : 1.0f;
        // Starts at the outer corner of the incoming quad and sweeps to that of the outgoing one.
        // Going right, then down the screen: cross is 1, side is -1, so the arc starts at -90
        // degrees and sweeps +90 to end at 0. At 30 degrees a side that takes 3 steps; the small
        // subtraction keeps rounding error from making it 4.
        const float a0 = std::atan2(side * d0.x, -side * d0.y);
        const int steps =
            std::max(1, static_cast<int>(std::ceil(bend / (kTurn / kJointSides) - 1e-4f)));
        b.fan(c, r, a0, cross > 0 ? bend : -bend, steps, colorAt(i));
    }
    b.finish();
}

// Testing both ends is enough, since the colours between are blended from them. The test is on the
// rounded byte, so an alpha of 0.999 counts as opaque.
bool lineIsOpaque(const LineRenderer& line) {
    const Color m = line.materialColor();
    return toSdlColor(multiply(line.startColor, m)).a == 255 &&
           toSdlColor(multiply(line.endColor, m)).a == 255;
}

// Covers the line alone, not the view: a kept picture also needs OutputView::samePixels to hold.
std::uint64_t lineLookHash(const LineRenderer& line) {
    std::uint64_t h = 0x84222325CBF29CE4ull;
    const Color m = line.materialColor();
    mixFloats(h, {line.startWidth, line.endWidth, line.startColor.r, line.startColor.g,
                  line.startColor.b, line.startColor.a, line.endColor.r, line.endColor.g,
                  line.endColor.b, line.endColor.a, m.r, m.g, m.b, m.a});
    mix(h, line.useWorldSpace ? 1 : 2);
    // A world-space line ignores its transform, so moving its object leaves the hash as it was.
    if (!line.useWorldSpace) {
        const Transform& t = line.transform();
        const Vec3 p = t.position(), s = t.lossyScale();
        const Quat q = t.rotation();
        mixFloats(h, {p.x, p.y, p.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w});
    }
    mix(h, line.positions.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.positions.data());
    const std::size_t n = line.positions.size() * sizeof(Vec3);
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + k, 8);
        mix(h, w);
    }
    // The last bytes, fewer than 8, go into a zeroed word so that no stray memory enters the hash.
    if (k < n) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + k, n - k);
        mix(h, w);
    }
    return h;
}

}  // namespace engine::sdl
