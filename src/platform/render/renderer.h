// Sorting layers and the base of everything drawn in one.
//
// Layers are drawn back to front in this order:
//   0 "Default"          resting props and scenery
//   1 "Character_Layer"  characters standing on the shelf
//   2 "Drag_Layer"       the prop under the finger
//   3 "UI_Layer"         robot parts while held or mounted
// Within a layer a higher sorting order draws on top; equal orders keep
// hierarchy order. An unknown layer name sorts as "Default".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace engine {

inline constexpr std::array<std::string_view, 4> kSortingLayerNames = {"Default", "Character_Layer",
                                                                       "Drag_Layer", "UI_Layer"};

// The draw rank of a layer (0 is drawn first), or nothing for an unknown name.
std::optional<int> sortingLayerRank(std::string_view name);

// A component drawn in the world: a sorting layer and order, and world bounds.
class Renderer : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    virtual Bounds bounds() const = 0;
};

}  // namespace engine
