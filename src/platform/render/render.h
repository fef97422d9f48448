// The rendering model: what is drawn, in which order, through which camera.
// Nothing here draws; a backend turns buildDrawList() and paintOverlay() into
// pixels each frame, after World::step (what it reads: draw_list.h).
//
// Draw order, back to front:
//   1. world renderers (sprite renderers, skinned sprite meshes, lines) by
//      sorting layer rank (renderer.h), then sorting order, then
//      hierarchy order; only enabled renderers on active objects
//   2. UI widgets of every canvas (the UiDrawSource, ui.h), above every
//      world layer
//   3. the immediate-mode overlay, above everything
// The screen is world.input().screenWidth() × screenHeight() pixels; the main
// camera's view lands on viewport() (letterboxed to its aspect, camera.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/fwd.h"
#include "platform/render/sprite.h"
#include "platform/scene/fwd.h"

namespace engine {

class RenderSystem {
  public:
    explicit RenderSystem(World& world);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The first enabled camera on an active object tagged "MainCamera", else
    // the first enabled camera; "first" is the order cameras joined the world.
    // nullptr when there is none.
    Camera* mainCamera() const;
    int screenWidth() const;
    int screenHeight() const;
    // Where the main camera's view lands on the screen. Without a camera the
    // view is 5 units half-height at the origin and fills the screen.
    ScreenRect viewport() const;
    ViewMapping viewMapping() const;
    // Screen pixels (origin bottom-left) to a world point with z = 0, through
    // the main camera, and back.
    Vec3 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world) const;
    // The main camera's background colour (black without a camera).
    Color backgroundColor() const;

    std::vector<DrawItem> buildDrawList() const;
    // The rank a renderer sorts at; an unknown layer sorts as "Default" and
    // is logged once per name.
    int layerRankOf(const Renderer& r) const;

    // Immediate-mode drawing over everything. The hook runs once per
    // paintOverlay() while its owner component is active and enabled, and is
    // dropped once the owner is destroyed (owner 0: always runs). Returns a
    // handle for removeOverlay.
    int addOverlay(std::uint64_t ownerComponentId, std::function<void(OverlayPainter&)> hook);
    void removeOverlay(int handle);
    void removeOverlays(std::uint64_t ownerComponentId);
    // Runs the hooks in the order they were added; the backend calls this
    // once per drawn frame. Commands come back in draw order (back to front).
    std::vector<OverlayCommand> paintOverlay();

    // Where the UI's items come from (the world's UI system).
    void setUiDrawSource(const UiDrawSource* ui) { ui_ = ui; }

    // Cameras join and leave through their engine hooks.
    void addCamera(Camera& c);
    void removeCamera(Camera& c);

  private:
    struct OverlayHook {
        int handle;
        std::uint64_t owner;
        std::function<void(OverlayPainter&)> fn;
    };
    World& world_;
    const UiDrawSource* ui_ = nullptr;
    std::vector<std::uint64_t> cameras_;
    std::vector<OverlayHook> overlays_;
    int nextOverlay_ = 1;
    mutable std::set<std::string, std::less<>> unknownLayersLogged_;
};

// "SpriteRenderer", "SkinnedSpriteMesh", "LineRenderer", "Camera".
void registerRenderTypes(TypeRegistry& r);

}  // namespace engine
