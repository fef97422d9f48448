// Physics layers by name. Layer 2, "Ignore Raycast", is skipped by ray casts
// and by queries that ask for every layer but that one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr LayerMask kAll = 0xFFFFFFFFu;
    static constexpr LayerMask kDefaultRaycast = ~(LayerMask{1} << kIgnoreRaycast);

    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string layerToName(int layer);
    // The named layers, by number, for messages: "Default (0), ...".
    static std::string namedLayers();
};

// A mask as components configure it: scene files may name its layers
// (FieldTraits<LayerSet>, type_registry.h); the code uses it as the mask.
struct LayerSet {
    LayerMask mask = 0;
    LayerSet(LayerMask m = 0) : mask(m) {}       // NOLINT: a mask by design
    operator LayerMask() const { return mask; }  // NOLINT: a mask by design
};

}  // namespace engine
