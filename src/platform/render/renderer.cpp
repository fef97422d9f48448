/*
 * Turns a layer name into its index in kSortingLayerNames by exact, case-sensitive match.
 */
#include "platform/render/renderer.h"

namespace engine {

std::optional<int> sortingLayerRank(std::string_view name) {
    for (std::size_t i = 0; i < kSortingLayerNames.size(); ++i)
        if (kSortingLayerNames[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace engine
