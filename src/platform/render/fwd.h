// Forward declarations of rendering (render/), for headers that only name them.
#pragma once

namespace engine {

class RenderSystem;
class UiDrawSource;
class Renderer;
class SpriteRenderer;
class SkinnedSpriteMesh;
class LineRenderer;
class Material;
class Camera;
class Sprite;
struct DrawItem;
class OverlayPainter;

}  // namespace engine
