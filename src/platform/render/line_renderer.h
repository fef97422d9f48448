// A polyline drawn in the world (threads, strokes on the drawing pad).
//
// Points are world positions with `useWorldSpace`, otherwise local positions
// of the object's transform. The width runs linearly from startWidth at the
// first point to endWidth at the last; the colour likewise from startColor to
// endColor, multiplied by the line's own material colour. Each line owns its
// material colour, so recolouring one stroke never recolours its template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/renderer.h"
#include "platform/scene/asset.h"
#include "platform/scene/type_registry.h"

namespace engine {

// A named look for lines; only its colour matters to the 2D renderer.
class Material : public Asset {
  public:
    static constexpr const char* kKind = "material";
    Color color;
};

class LineRenderer : public Renderer {
  public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;
    std::shared_ptr<const Material> material;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; surplus points are dropped.
    void setPositionCount(int count);
    // An index outside the list is logged and ignored.
    void setPosition(int index, Vec3 p);
    Vec3 position(int index) const;
    // Takes the material; the line shows the material's colour again.
    void setMaterial(std::shared_ptr<const Material> m);
    // This line's own material colour: what was set on it, else the shared
    // material's, else white.
    Color materialColor() const;
    void setMaterialColor(Color c) { ownColor = {true, c}; }

    // A colour given to this line only ("materialColor" in scene files;
    // null there means the material's own).
    struct OwnColor {
        bool set = false;
        Color color;
    };
    OwnColor ownColor;

    std::vector<Vec3> worldPositions() const;
    // Box around the points, widened by half the larger width.
    Bounds bounds() const override;
};

template <>
struct FieldTraits<LineRenderer::OwnColor> {
    static std::string read(LineRenderer::OwnColor& v, const FieldValue& j,
                            const FieldContext& ctx) {
        if (j.isNull()) {
            v = {};
            return {};
        }
        Color c;
        std::string err = FieldTraits<Color>::read(c, j, ctx);
        if (err.empty())
            v = {true, c};
        return err;
    }
    static void write(const LineRenderer::OwnColor& v, FieldOut out) {
        if (v.set)
            FieldTraits<Color>::write(v.color, out);
        else
            out.null();
    }
    static void remap(LineRenderer::OwnColor&, const IdRemap&) {}
};

}  // namespace engine
