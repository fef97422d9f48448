/*
 * Paints a world into an SDL renderer. paint() works out the mapping from world and screen units
 * to output pixels, clears the target, walks the paint order inside a clip on the view, then draws
 * the overlay over the whole output. The draw methods fetch textures from the sprite and text
 * caches and pass them on as quads or triangles. On a software renderer, refOf() also offers
 * ready-made resized and turned copies, and long runs of lines are kept as pictures. The caches
 * are aged only after the last draw, because that may destroy textures.
 */
#include "platform/backend/sdl/world_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/particle_system.h"
#include "platform/backend/sdl/draw_order.h"
#include "platform/backend/sdl/font_cache.h"
#include "platform/backend/sdl/line_layers.h"
#include "platform/backend/sdl/line_mesh.h"
#include "platform/backend/sdl/quad_draw.h"
#include "platform/backend/sdl/sprite_textures.h"
#include "platform/backend/sdl/text_textures.h"
#include "platform/render/line_renderer.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_widgets.h"

namespace engine::sdl {

namespace {

// Corners run bottom left, bottom right, top right, top left on a screen whose y grows downwards,
// the same order in which drawSprite() builds its quads.
Quad rectQuad(const SDL_FRect& r) {
    return {{{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}}};
}

// Rounds the edges, not the size, so rectangles that share an edge still share it afterwards. For
// x 0.4 and width 10.2 the edges become 0 and 11, giving a width of 11.
SDL_Rect wholePixels(const SDL_FRect& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w)),
              y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Cuts of one axis of a sliced sprite: drawn positions and texture fractions.
// Borders wider than the drawn size shrink together so they still meet.
void sliceAxis(float drawn, float own, float lowBorder, float highBorder, float pos[4],
               float tex[4]) {
    lowBorder = std::max(0.0f, lowBorder);
    highBorder = std::max(0.0f, highBorder);
    float k = 1;
    // Example: drawn 10 with borders 8 and 12 gives k = 0.5 and cuts at 0, 4, 4, 10. The middle is
    // then empty and drawSprite() skips it.
    if (lowBorder + highBorder > std::abs(drawn) && lowBorder + highBorder > 0)
        k = std::abs(drawn) / (lowBorder + highBorder);
    pos[0] = 0;
    pos[1] = lowBorder * k;
    pos[2] = drawn - highBorder * k;
    pos[3] = drawn;
    tex[0] = 0;
    // Fractions use the unshrunk borders, so a squeezed border still shows its whole strip of the
    // picture. With own size 40 and borders 8 and 12 the cuts are 0, 0.2, 0.7 and 1. The second
    // cut never falls below the first.
    tex[1] = own > 0 ? std::min(1.0f, lowBorder / own) : 0;
    tex[2] = own > 0 ? std::max(tex[1], 1 - highBorder / own) : 1;
    tex[3] = 1;
}

}  // namespace

// The callbacks refer to `t` itself, so the result must not outlive the cache entry; callers use
// it at once for drawing.
TextureRef WorldPainter::refOf(SpriteTexture& t) {
    TextureRef ref;
    ref.texture = t.texture;
    ref.width = t.width;
    ref.height = t.height;
    // A graphics card scales and turns while it copies, for free.
    if (!software_)
        return ref;
    ref.exact = [this, &t](const SDL_Rect& part, int w, int h, int flip) {
        return sprites_->exactSize(t, part, w, h, flip);
    };
    ref.turned = [this, &t](const SDL_Rect& part, int w, int h, int centi, bool mirrored) {
        const auto* turned = sprites_->turnedCopy(t, part, w, h, centi, mirrored);
        return turned ? TextureRef::Turned{turned->texture, turned->width, turned->height}
                      : TextureRef::Turned{};
    };
    return ref;
}

// The sprite and text caches keep a reference to the font cache, so fonts_ must be constructed
// before them.
WorldPainter::WorldPainter(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer),
      fonts_(std::make_unique<FontCache>()),
      sprites_(std::make_unique<SpriteTextures>(renderer, *fonts_, std::move(contentRoot))),
      texts_(std::make_unique<TextTextures>(renderer, *fonts_)),
      lines_(std::make_unique<LineLayers>(renderer)) {
    SDL_RendererInfo info{};
    // A renderer that cannot describe itself is treated as software.
    software_ = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
}

WorldPainter::~WorldPainter() = default;

// For a picture painted just once, where no later frame could supply what a budget held back. Call
// it before paint(). The limit on the size of a single copy still applies.
void WorldPainter::makeAllCopies() {
    sprites_->setCopyBudget(std::numeric_limits<long>::max());
    sprites_->setDrawBudget(std::numeric_limits<long>::max());
}

void WorldPainter::drawSprite(const View& v, const Transform& t,
                              const std::shared_ptr<const Sprite>& sprite, Vec2 drawn, bool sliced,
                              bool flipX, Color tint) {
    if (!sprite || (drawn.x == 0 && drawn.y == 0))
        return;
    const Vec3 scale = t.lossyScale();
    // The larger scale decides, so the picture is fine enough along both axes; the sign only
    // mirrors. At 50 pixels per unit a scale of (2, -3) asks for 150.
    const float density = v.worldPixelsPerUnit * std::max(std::abs(scale.x), std::abs(scale.y));
    SpriteTexture* tex = sprites_->get(sprite, density);
    // Also the case of a look held back by this frame's draw budget; the sprite is missing now and
    // asked for again at the next paint.
    if (!tex)
        return;
    const TextureRef ref = refOf(*tex);
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    const Vec2 pivot = sprite->pivot;
    // Maps a point of the drawn rectangle, measured from its lower left corner, to output pixels:
    // pivot, flip, scale, rotation, then position. Flipping after the pivot is taken off mirrors
    // about the pivot, not the centre: with width 4 and pivot 0.25, x = 0 lies at -1 and flips to
    // 1.
    auto at = [&](float x, float y) {
        float lx = x - pivot.x * drawn.x;
        const float ly = y - pivot.y * drawn.y;
        if (flipX)
            lx = -lx;
        return v.worldToOutput(rot.rotate(Vec3{lx * scale.x, ly * scale.y, 0}) + origin);
    };
    if (!sliced) {
        const Quad q{{at(0, 0), at(drawn.x, 0), at(drawn.x, drawn.y), at(0, drawn.y)}};
        drawTexturedQuad(renderer_, ref, q, {}, tint);
        return;
    }
    float xs[4], us[4], ys[4], vs[4];
    // Borders 0 and 2 are the low and high ends of x, 1 and 3 those of y.
    sliceAxis(drawn.x, sprite->size.x, sprite->border[0], sprite->border[2], xs, us);
    sliceAxis(drawn.y, sprite->size.y, sprite->border[1], sprite->border[3], ys, vs);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Columns or rows without extent, such as those of a zero border, have nothing to
            // draw.
            if (xs[col + 1] == xs[col] || ys[row + 1] == ys[row])
                continue;
            const Quad q{{at(xs[col], ys[row]), at(xs[col + 1], ys[row]),
                          at(xs[col + 1], ys[row + 1]), at(xs[col], ys[row + 1])}};
            drawTexturedQuad(renderer_, ref, q, {us[col], vs[row], us[col + 1], vs[row + 1]}, tint);
        }
}

void WorldPainter::drawMesh(const View& v, const SkinnedSpriteMesh& m) {
    if (!m.sprite)
        return;
    const SpriteMesh& geo = m.geometry();
    const std::vector<Vec2>& points = m.deformedVertices();
    const SDL_Color tint = toSdlColor(m.color);
    if (geo.triangles.empty() || tint.a == 0)
        return;
    // Picture density from the object's scale, as for a sprite renderer; the
    // deformation bends the picture, it rarely stretches it.
    const Vec3 scale = m.transform().lossyScale();
    const float density = v.worldPixelsPerUnit * std::max(std::abs(scale.x), std::abs(scale.y));
    SpriteTexture* tex = sprites_->get(m.sprite, density);
    if (!tex || !tex->texture)
        return;
    // The points go to the output without the object's transform, so they must already be in world
    // space; the transform served only for the density. There must be a uv for every point.
    std::vector<SDL_Vertex> verts(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SDL_FPoint p = v.worldToOutput({points[i].x, points[i].y, 0});
        // One undrawable point drops the whole mesh, since the triangles refer to vertices by
        // number and need them all.
        if (!drawablePoint(p))
            return;
        // Mesh uvs count from the bottom and SDL's from the top, so 0.25 becomes 0.75.
        verts[i] = {p, tint, {geo.uvs[i].x, 1 - geo.uvs[i].y}};
    }
    // Modulation stays set on a texture, and this one is shared with other draws of the sprite. It
    // is reset to neutral because the tint already travels in the vertices.
    SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex->texture, 255);
    SDL_RenderGeometry(renderer_, tex->texture, verts.data(), static_cast<int>(verts.size()),
                       geo.triangles.data(), static_cast<int>(geo.triangles.size()));
}

void WorldPainter::drawLine(const View& v, const LineRenderer& line) {
    LineMesh mesh;
    buildLineMesh(v, line, mesh);
    mesh.draw(renderer_);
}

void WorldPainter::drawLines(const View& v, const std::vector<const LineRenderer*>& run) {
    // Long runs of opaque lines (a drawing's strokes) are kept as pictures on
    // the software renderer; a graphics card draws every triangle by itself.
    if (software_ && LineLayers::worthKeeping(run)) {
        lines_->draw(v, run);
        return;
    }
    for (const LineRenderer* line : run)
        drawLine(v, *line);
}

void WorldPainter::drawParticles(const View& v, const ParticleSystem& system) {
    // Dots: a small filled octagon per particle, one geometry call a system.
    constexpr int kSides = 8;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    // Nine vertices, the centre and eight on the rim, and 24 indices per particle.
    verts.reserve(system.particles().size() * (kSides + 1));
    indices.reserve(system.particles().size() * kSides * 3);
    for (const Particle& p : system.particles()) {
        const SDL_Color col = toSdlColor(p.color);
        if (col.a == 0)
            continue;
        // The size is a diameter, hence the half. The lower bound of one pixel keeps tiny
        // particles visible.
        const float r = std::max(1.0f, std::abs(p.size) * v.worldPixelsPerUnit / 2);
        const SDL_FPoint c = v.worldToOutput(p.position);
        // Skipped before any vertex is added, so the indices of later dots still match.
        if (!drawablePoint(c) || !(r < 1e6f))
            continue;
        const int centre = static_cast<int>(verts.size());
        verts.push_back({c, col, {0, 0}});
        for (int k = 0; k < kSides; ++k) {
            const float a = 6.2831853f * k / kSides;
            verts.push_back({{c.x + r * std::cos(a), c.y + r * std::sin(a)}, col, {0, 0}});
        }
        // A fan around the centre. The modulo closes it: the last triangle, k = 7, joins rim
        // vertex 8 back to rim vertex 1.
        for (int k = 0; k < kSides; ++k)
            indices.insert(indices.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % kSides});
    }
    if (!indices.empty())
        SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()),
                           indices.data(), static_cast<int>(indices.size()));
}

void WorldPainter::drawImage(const View& v, World&, const DrawItem& item) {
    const auto* img = dynamic_cast<const Image*>(item.component);
    if (!img)
        return;
    // The shown part as fractions of the whole widget, from the model, so
    // what is drawn is what the UI says is filled.
    const ScreenRect full = img->canvasRect(), shown = img->shownCanvasRect();
    UnitRect part;
    // A widget without area would divide by zero.
    if (full.width > 0 && full.height > 0) {
        // Example: a widget at x 100, 200 wide, showing its first 50 gives u from 0 to 0.25. On a
        // screen rectangle 400 wide that draws 100. The same fractions cut the picture, so a
        // partly filled image is cropped, not squeezed.
        part.u0 = std::clamp((shown.x - full.x) / full.width, 0.0f, 1.0f);
        part.u1 = std::clamp((shown.x + shown.width - full.x) / full.width, 0.0f, 1.0f);
        part.v0 = std::clamp((shown.y - full.y) / full.height, 0.0f, 1.0f);
        part.v1 = std::clamp((shown.y + shown.height - full.y) / full.height, 0.0f, 1.0f);
    }
    if (part.u1 <= part.u0 || part.v1 <= part.v0)
        return;
    const ScreenRect& r = item.screenRect;
    const ScreenRect drawn{r.x + part.u0 * r.width, r.y + part.v0 * r.height,
                           (part.u1 - part.u0) * r.width, (part.v1 - part.v0) * r.height};
    const SDL_FRect out = v.rectToOutput(drawn);
    if (!img->sprite) {
        fillRect(renderer_, out, img->color);
        return;
    }
    // Taken from the whole widget's width, not the shown part's, so a bar that fills up keeps its
    // density and is not rasterised again on the way. A width of 300 with kx 2 and a sprite 3
    // units wide gives 200.
    const float density =
        img->sprite->size.x > 0 ? r.width * v.kx / img->sprite->size.x : v.worldPixelsPerUnit;
    if (SpriteTexture* tex = sprites_->get(img->sprite, density))
        drawTexturedQuad(renderer_, refOf(*tex), rectQuad(out), part, img->color);
}

void WorldPainter::drawText(const View& v, World& world, const DrawItem& item) {
    const auto* txt = dynamic_cast<const Text*>(item.component);
    if (!txt || txt->text.empty())
        return;
    const Canvas* canvas = txt->canvas();
    const float scale = canvas ? world.ui().mappingOf(*canvas).scale : 1.0f;
    // Rounded to whole pixels because the size is part of the text cache's key. Font size 20 at
    // canvas scale 1.5 and ky 2 gives 60; a result of 0 draws nothing.
    const int px = static_cast<int>(std::lround(txt->fontSize * scale * v.ky));
    const SDL_FRect out = v.rectToOutput(item.screenRect);
    const int anchor = static_cast<int>(txt->alignment);
    // The alignment counts row by row from the top left, three to a row: 5 is column 2, row 1, so
    // right and middle.
    const int column = anchor % 3, row = anchor / 3;
    const TextAlign align = column == 0   ? TextAlign::Left
                            : column == 1 ? TextAlign::Center
                                          : TextAlign::Right;
    // At least 1, because a wrap width of 0 would turn wrapping off.
    const TextTexture* tex =
        texts_->get(txt->text, px, std::max(1, static_cast<int>(std::lround(out.w))), align);
    if (!tex)
        return;
    const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
    // A text larger than its rectangle is not shrunk: it runs over the far side, or over both
    // sides when centred.
    const float x = column == 0 ? out.x : column == 1 ? out.x + (out.w - w) / 2 : out.x + out.w - w;
    const float y = row == 0 ? out.y : row == 1 ? out.y + (out.h - h) / 2 : out.y + out.h - h;
    // On whole pixels and at the texture's own size, so the glyphs are copied without resampling
    // and stay sharp.
    const SDL_FRect dst{std::round(x), std::round(y), w, h};
    TextureRef ref;
    ref.texture = tex->texture;
    ref.width = tex->width;
    ref.height = tex->height;
    drawTexturedQuad(renderer_, ref, rectQuad(dst), {}, txt->color);
}

void WorldPainter::drawOverlay(const View& v, const OverlayCommand& c) {
    // Fully transparent (a fader that has faded in): nothing to see, and a
    // screen-sized blend saved every frame.
    if (toSdlColor(c.color).a == 0)
        return;
    const SDL_FRect out = v.rectToOutput(c.rect);
    if (c.kind == OverlayCommand::Kind::Fill || !c.sprite) {
        if (c.kind == OverlayCommand::Kind::Fill)
            fillRect(renderer_, out, c.color);
        // A command that needs a sprite but has none draws nothing.
        return;
    }
    // The width is already in output pixels, so unlike in drawImage() no kx is applied.
    const float density = c.sprite->size.x > 0 ? out.w / c.sprite->size.x : v.worldPixelsPerUnit;
    if (SpriteTexture* tex = sprites_->get(c.sprite, density))
        drawTexturedQuad(renderer_, refOf(*tex), rectQuad(out), {}, c.color);
}

void WorldPainter::paint(World& world, const std::vector<OverlayCommand>* overlay) {
    RenderSystem& render = world.render();
    View v;
    SDL_GetRendererOutputSize(renderer_, &v.outWidth, &v.outHeight);
    const int sw = render.screenWidth(), sh = render.screenHeight();
    // The output may have more pixels than the screen the world reckons with: 1280 over 640 gives
    // a factor of 2. Without a screen size the factor is 1.
    v.kx = sw > 0 ? static_cast<float>(v.outWidth) / sw : 1.0f;
    v.ky = sh > 0 ? static_cast<float>(v.outHeight) / sh : 1.0f;
    v.mapping = render.viewMapping();
    // The viewport shows twice halfHeight world units from top to bottom: 720 pixels high with ky
    // 1 and halfHeight 5 gives 72 per unit.
    v.worldPixelsPerUnit = v.mapping.halfHeight > 0
                               ? v.mapping.viewport.height * v.ky / (2 * v.mapping.halfHeight)
                               : 1.0f;

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect viewport = wholePixels(v.rectToOutput(v.mapping.viewport));
    Color background = render.backgroundColor();
    // The background is made opaque whatever alpha it was given.
    background.a = 1;
    fillRect(renderer_, v.rectToOutput(v.mapping.viewport), background);

    // World and canvases stay inside the view; the bars stay clean.
    SDL_RenderSetClipRect(renderer_, &viewport);
    const std::vector<PaintItem> order = paintOrder(world);
    std::vector<const LineRenderer*> run;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const PaintItem& entry = order[k];
        // Particle entries are told apart by this pointer and handled before the item's kind is
        // looked at.
        if (entry.particles) {
            drawParticles(v, *entry.particles);
            continue;
        }
        const DrawItem& item = entry.item;
        switch (item.kind) {
            case DrawKind::Sprite:
                if (const auto* s = dynamic_cast<const SpriteRenderer*>(item.component))
                    drawSprite(v, s->transform(), s->sprite, s->drawnSize(),
                               s->drawMode == SpriteDrawMode::Sliced, s->flipX, s->color);
                break;
            case DrawKind::SkinnedMesh:
                if (const auto* m = dynamic_cast<const SkinnedSpriteMesh*>(item.component))
                    drawMesh(v, *m);
                break;
            case DrawKind::Line:
                // Lines drawn one right after another go together.
                if (const auto* l = dynamic_cast<const LineRenderer*>(item.component))
                    run.push_back(l);
                // The run is drawn as soon as something other than a line follows, particles
                // included, so the lines keep their place in the paint order. The check sits
                // outside the cast, so lines already collected are drawn even if the last item is
                // not one.
                if (k + 1 == order.size() || order[k + 1].particles ||
                    order[k + 1].item.kind != DrawKind::Line) {
                    drawLines(v, run);
                    run.clear();
                }
                break;
            case DrawKind::Image:
                drawImage(v, world, item);
                break;
            case DrawKind::Text:
                drawText(v, world, item);
                break;
        }
    }
    // The overlay may cover the bars as well, so the clip is lifted first.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A list passed in replaces the one the render system would make. What was drawn is kept in
    // lastOverlay_.
    if (overlay)
        lastOverlay_ = *overlay;
    else
        lastOverlay_ = render.paintOverlay();
    for (const OverlayCommand& c : lastOverlay_)
        drawOverlay(v, c);

    for (std::string& problem : sprites_->takeProblems())
        world.log(std::move(problem));
    // Comes after the overlay, which draws from the sprite cache too; ageing the caches earlier
    // could destroy textures this frame still needs.
    sprites_->endFrame();
    texts_->endFrame();
    lines_->endFrame();
}

}  // namespace engine::sdl
