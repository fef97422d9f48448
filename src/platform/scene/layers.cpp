/*
 * Translates between layer numbers and names through one fixed table, in which a name's position
 * is its layer number and an empty entry means the layer has no name.
 */
#include "platform/scene/layers.h"

#include <array>

namespace engine {

namespace {
// Order matters: inserting a name in the middle renumbers those after it, and "Ignore Raycast" has
// to stay at index 2 to agree with Layers::kIgnoreRaycast. More than kCount entries would not
// compile.
constexpr std::array<std::string_view, Layers::kCount> kNames = {"Default",
                                                                 "TransparentFX",
                                                                 "Ignore Raycast",
                                                                 "",
                                                                 "Water",
                                                                 "UI",
                                                                 "",
                                                                 "",
                                                                 "InteractableObject",
                                                                 "Character",
                                                                 "Ground",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 ""};
}  // namespace

// Matching is exact, including case and spaces. The result is a number, not a mask: "Character"
// gives 9, and its LayerMask bit is 1u << 9, or 512.
int Layers::nameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer and pass for a real one.
    if (name.empty())
        return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

std::string Layers::layerToName(int layer) {
    // Out-of-range numbers give the same empty string as an unnamed layer, so callers can't tell
    // the two apart from the result.
    if (layer < 0 || layer >= kCount)
        return {};
    return std::string(kNames[static_cast<std::size_t>(layer)]);
}

std::string Layers::namedLayers() {
    std::string out;
    for (int i = 0; i < kCount; ++i) {
        const std::string_view name = kNames[static_cast<std::size_t>(i)];
        if (name.empty())
            continue;
        // Tests the output rather than i, so skipped layers leave no stray separator: the text
        // begins "Default (0), TransparentFX (1)".
        if (!out.empty())
            out += ", ";
        out += std::string(name) + " (" + std::to_string(i) + ")";
    }
    return out;
}

}  // namespace engine
