// Turns the engine's render model into pixels on one SDL renderer, in the
// engine's draw order: the camera's background inside the letterboxed
// viewport (black bars outside it), the world renderers by sorting layer,
// order and hierarchy, the UI canvases above them, the overlay above all.
//
// The painter knows nothing of windows: it draws on whatever the renderer
// targets (a window, or a surface for screenshots and tests). The world's
// screen size is mapped onto the renderer's output size, so a frame stepped
// at 1200 × 800 fills any output of that shape.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace engine {
class World;
class Transform;
class LineRenderer;
class ParticleSystem;
class SkinnedSpriteMesh;
}  // namespace engine

namespace engine::sdl {

class FontCache;
class LineLayers;
struct OutputView;
class SpriteTextures;
struct SpriteTexture;
struct TextureRef;
class TextTextures;

class WorldPainter {
  public:
    // `contentRoot` is the folder sprite image files are named under.
    explicit WorldPainter(SDL_Renderer* renderer, std::string contentRoot = "content");
    ~WorldPainter();
    WorldPainter(const WorldPainter&) = delete;
    WorldPainter& operator=(const WorldPainter&) = delete;

    // Draws the world as it stands after its last step, over the renderer's
    // whole output, and runs the world's overlay hooks once (or draws
    // `overlay` instead, commands kept from an earlier paint, so a picture of
    // a frame does not run the hooks a second time). Does not present.
    // Sprite problems met while drawing go to the world's log once each.
    void paint(World& world, const std::vector<OverlayCommand>* overlay = nullptr);
    // Draws every look and makes every exact-size copy a frame needs at once,
    // however many: for one-off pictures, which should not depend on what was
    // drawn before.
    void makeAllCopies();
    // The overlay commands of the last paint.
    const std::vector<OverlayCommand>& lastOverlay() const { return lastOverlay_; }

  private:
    using View = OutputView;
    void drawSprite(const View& v, const Transform& t, const std::shared_ptr<const Sprite>& sprite,
                    Vec2 drawnSize, bool sliced, bool flipX, Color tint);
    void drawMesh(const View& v, const SkinnedSpriteMesh& mesh);
    void drawLine(const View& v, const LineRenderer& line);
    void drawLines(const View& v, const std::vector<const LineRenderer*>& run);
    void drawParticles(const View& v, const ParticleSystem& system);
    void drawImage(const View& v, World& world, const DrawItem& item);
    void drawText(const View& v, World& world, const DrawItem& item);
    void drawOverlay(const View& v, const OverlayCommand& c);
    TextureRef refOf(SpriteTexture& t);

    SDL_Renderer* renderer_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<SpriteTextures> sprites_;
    std::unique_ptr<TextTextures> texts_;
    std::unique_ptr<LineLayers> lines_;
    std::vector<OverlayCommand> lastOverlay_;
    bool software_ = true;  // the renderer draws on the processor
};

}  // namespace engine::sdl
