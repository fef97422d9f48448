// What a drawing backend is handed each frame, and all it needs to know:
//   - RenderSystem::buildDrawList(): DrawItems back to front. World items
//     (sprites, skinned meshes, lines) carry world bounds; UI items (images,
//     texts) a screen rectangle and the canvas scale. The backend reads the
//     rest (flipX, line points, fill, text) from the item's component, which
//     stays valid until the next World::step.
//   - RenderSystem::paintOverlay(): OverlayCommands in screen pixels, back to
//     front, drawn over everything; run it once per drawn frame.
//   - RenderSystem::viewport() and backgroundColor(): the letterboxed view and
//     what fills it; black bars around it.
// The desktop's painter (backend/sdl/world_painter.h) is one such backend.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/fwd.h"

namespace engine {

enum class DrawKind { Sprite, SkinnedMesh, Line, Image, Text };

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    const Component* component = nullptr;  // valid until the next frame step
    std::uint64_t componentId = 0;
    // World items: sorting layer rank. UI items: kUiRank, above every layer.
    int layerRank = 0;
    // World items: sorting order. UI items: the canvas's sorting order.
    int order = 0;
    int hierarchyIndex = 0;  // position in the depth-first walk of the scene
    Bounds bounds;           // world items: world bounds
    ScreenRect screenRect;   // UI items: the widget's rectangle in screen pixels
    float uiScale = 1;       // UI items: screen pixels per canvas unit (font sizes)
    Color color;
    const Sprite* sprite = nullptr;

    static constexpr int kUiRank = 1000;
};

// One overlay drawing, in screen pixels (origin bottom-left).
struct OverlayCommand {
    enum class Kind { Fill, Sprite };
    Kind kind = Kind::Fill;
    ScreenRect rect;
    Color color;  // fill colour, or the tint of the sprite
    std::shared_ptr<const Sprite> sprite;
    int depth = 0;
};

// Handed to overlay hooks. Each hook starts with colour white and depth 0.
// A lower depth draws in front of a higher one; equal depths keep call order.
class OverlayPainter {
  public:
    OverlayPainter(int screenWidth, int screenHeight)
        : width_(screenWidth), height_(screenHeight) {}
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }

    void fillRect(ScreenRect rect, Color c) {
        commands_.push_back({OverlayCommand::Kind::Fill, rect, c, nullptr, depth_});
    }
    // Stretched over the rectangle, tinted by color().
    void drawSprite(ScreenRect rect, std::shared_ptr<const Sprite> sprite) {
        commands_.push_back(
            {OverlayCommand::Kind::Sprite, rect, color_, std::move(sprite), depth_});
    }
    std::vector<OverlayCommand>& commands() { return commands_; }

  private:
    int width_, height_;
    Color color_;
    int depth_ = 0;
    std::vector<OverlayCommand> commands_;
};

// What is drawn in screen space above every world layer (the UI system's
// widgets), appended to the draw list after the world's renderers.
class UiDrawSource {
  public:
    virtual void appendDrawItems(std::vector<DrawItem>& out) const = 0;

  protected:
    ~UiDrawSource() = default;
};

}  // namespace engine
