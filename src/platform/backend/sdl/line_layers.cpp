/*
 * Saves redrawing long runs of lines by keeping all but one line of a run in two textures, one
 * below and one above that live line. draw compares the run's line keys with those of the previous
 * time, repaints the textures only when something other than the live line changed, then layers
 * below, live line and above onto the output. endFrame has to follow the frame's draw calls, as it
 * frees unused runs and makes the others available again.
 */
#include "platform/backend/sdl/line_layers.h"

#include "platform/render/line_renderer.h"

namespace engine::sdl {
namespace {

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// An empty box has no meaningful position, so the first real box replaces it rather than being
// joined to it.
void grow(SDL_Rect& box, const SDL_Rect& more) {
    if (empty(more))
        return;
    if (empty(box))
        box = more;
    else
        SDL_UnionRect(&box, &more, &box);
}

}  // namespace

// A texture of the output's size. The box bounds what has been drawn on it, so clearing and
// copying touch only that area.
struct LineLayers::Picture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    SDL_Rect box{0, 0, 0, 0};

    // Destroying a renderer also destroys its textures, so pictures have to go before the renderer
    // does.
    ~Picture() {
        if (texture)
            SDL_DestroyTexture(texture);
    }
};

struct LineLayers::Run {
    std::vector<LineKey> lines;  // as drawn: below, then the live one, then above
    std::size_t live = 0;        // drawn straight onto the output
    OutputView view;
    // True while both pictures match the stored lines and view; false forces a redraw next time.
    bool drawn = false;
    // Already drawn since the last endFrame.
    bool used = false;
    Picture below, above;
};

namespace {

// Draws onto `picture` from now until the end of the scope, then puts the
// renderer's target and clip back.
class OntoPicture {
  public:
    OntoPicture(SDL_Renderer* r, LineLayers::Picture& p, const OutputView& view) : r_(r) {
        previous_ = SDL_GetRenderTarget(r);
        clipped_ = SDL_RenderIsClipEnabled(r);
        SDL_RenderGetClipRect(r, &clip_);
        if (!p.texture || p.width != view.outWidth || p.height != view.outHeight) {
            if (p.texture)
                SDL_DestroyTexture(p.texture);
            p.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          view.outWidth, view.outHeight);
            p.width = view.outWidth;
            p.height = view.outHeight;
            if (p.texture)
                SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            p.box = {0, 0, view.outWidth, view.outHeight};  // unknown contents: clear it all
            created_ = true;
        }
        ok_ = p.texture && SDL_SetRenderTarget(r, p.texture) == 0;
    }
    // The target goes back first, because the clip applies to whichever target is current.
    ~OntoPicture() {
        SDL_SetRenderTarget(r_, previous_);
        SDL_RenderSetClipRect(r_, clipped_ ? &clip_ : nullptr);
    }
    bool ok() const { return ok_; }
    bool created() const { return created_; }

  private:
    SDL_Renderer* r_;
    SDL_Texture* previous_ = nullptr;
    SDL_bool clipped_ = SDL_FALSE;
    SDL_Rect clip_{0, 0, 0, 0};
    bool ok_ = false;
    bool created_ = false;
};

void wipe(SDL_Renderer* r, LineLayers::Picture& p) {
    if (empty(p.box))
        return;
    // With blending on, a fully transparent fill would change nothing; without it the pixels are
    // overwritten.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRect(r, &p.box);
    p.box = {0, 0, 0, 0};
}

void show(SDL_Renderer* r, const LineLayers::Picture& p) {
    // Picture and output have the same size, so one rectangle serves as both source and
    // destination.
    if (p.texture && !empty(p.box))
        SDL_RenderCopy(r, p.texture, &p.box, &p.box);
}

}  // namespace

LineLayers::LineLayers(SDL_Renderer* renderer) : renderer_(renderer) {}

// Defined here because destroying the runs needs the complete Run type.
LineLayers::~LineLayers() = default;

// One line that is not opaque rules out the whole run. draw does not check this itself, so the
// choice is the caller's.
bool LineLayers::worthKeeping(const std::vector<const LineRenderer*>& run) {
    std::size_t points = 0;
    for (const LineRenderer* line : run) {
        if (!lineIsOpaque(*line))
            return false;
        points += line->positions.size();
    }
    return points >= kMinPoints;
}

// Matches a run by its first line's id; `lines` must not be empty. Runs already used are passed
// over, so two runs starting with the same line in one frame get separate pictures.
LineLayers::Run& LineLayers::runFor(const std::vector<const LineRenderer*>& lines) {
    const std::uint64_t first = lines.front()->id();
    for (auto& run : runs_)
        if (!run->used && !run->lines.empty() && run->lines.front().id == first)
            return *run;
    runs_.push_back(std::make_unique<Run>());
    return *runs_.back();
}

void LineLayers::draw(const OutputView& view, const std::vector<const LineRenderer*>& lines) {
    if (lines.empty())
        return;
    Run& run = runFor(lines);
    run.used = true;
    std::vector<LineKey> now;
    now.reserve(lines.size());
    for (const LineRenderer* line : lines)
        now.push_back({line->id(), lineLookHash(*line)});
    const std::size_t top = now.size() - 1;

    enum class Plan { Keep, AddLiveBelow, Redraw } plan = Plan::Keep;
    std::size_t live = top;  // after a redraw; the top line is the likeliest to change next
    const std::vector<LineKey>& was = run.lines;
    if (!run.drawn || !run.view.samePixels(view)) {
        plan = Plan::Redraw;
    } else if (now.size() == was.size()) {
        std::size_t changed = 0, count = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(now[i] == was[i]))
                changed = i, ++count;
        // Lines A B C D with D live: if only B changes, B becomes live, with A below and C D
        // above. Further changes to B alone then repaint no picture.
        if (count > 1 || (count == 1 && changed != run.live)) {
            plan = Plan::Redraw;
            live = changed;
        }
    } else if (grewOnTop(run, now)) {
        plan = Plan::AddLiveBelow;
    } else {
        plan = Plan::Redraw;
    }
    // `was` refers to run.lines, so every comparison has to be finished by now.
    run.lines = std::move(now);
    run.view = view;
    if (plan == Plan::AddLiveBelow) {
        // The old live line was on top, so the picture above holds nothing and only this one line
        // is added below, in its current look.
        run.drawn = paintInto(run.below, view, lines, run.live, run.live + 1, false);
        run.live = top;
    } else if (plan == Plan::Redraw) {
        run.live = live;
        // A failure in either picture leaves drawn false, so the next call tries a full redraw.
        run.drawn = paintInto(run.below, view, lines, 0, live, true) &&
                    paintInto(run.above, view, lines, live + 1, lines.size(), true);
    }

    if (!run.drawn) {
        // No pictures to be had (the renderer refused a texture): line by line.
        for (const LineRenderer* line : lines)
            drawStraight(view, *line);
        return;
    }
    show(renderer_, run.below);
    drawStraight(view, *lines[run.live]);
    show(renderer_, run.above);
}

bool LineLayers::grewOnTop(const Run& run, const std::vector<LineKey>& now) const {
    // One more line, right above the live one, which was the top; nothing in
    // the pictures changed (the live line may have, it is drawn again anyway).
    const std::vector<LineKey>& was = run.lines;
    if (now.size() != was.size() + 1 || run.live != was.size() - 1)
        return false;
    // From A B with B live to A B C: A must be unchanged, while B only needs the same id.
    for (std::size_t i = 0; i < was.size(); ++i)
        if (i == run.live ? now[i].id != was[i].id : !(now[i] == was[i]))
            return false;
    return true;
}

// Paints lines [from, to) in order, over the existing contents unless `fresh` is set. The output
// becomes the target again on return, before draw copies the pictures.
bool LineLayers::paintInto(Picture& picture, const OutputView& view,
                           const std::vector<const LineRenderer*>& lines, std::size_t from,
                           std::size_t to, bool fresh) {
    OntoPicture onto(renderer_, picture, view);
    if (!onto.ok())
        return false;
    // A new texture has undefined contents, so it is cleared even when lines are only being added.
    if (fresh || onto.created())
        wipe(renderer_, picture);
    for (std::size_t i = from; i < to; ++i) {
        mesh_.clear();
        buildLineMesh(view, *lines[i], mesh_);
        mesh_.draw(renderer_);
        grow(picture.box, mesh_.box);
        ++linesIntoPictures_;
    }
    return true;
}

void LineLayers::drawStraight(const OutputView& view, const LineRenderer& line) {
    mesh_.clear();
    buildLineMesh(view, line, mesh_);
    mesh_.draw(renderer_);
}

// Runs not drawn this frame give up their textures. Without the reset, runFor would find no run to
// reuse and would add a new one on each draw.
void LineLayers::endFrame() {
    std::erase_if(runs_, [](const std::unique_ptr<Run>& run) { return !run->used; });
    for (auto& run : runs_)
        run->used = false;
}

}  // namespace engine::sdl
