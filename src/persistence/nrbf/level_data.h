// The saved state of one free-play room. Every per-object array is indexed like the
// saver's list of objects; the struct mirrors the class stored in the file member for
// member, so field names and order must not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lantern::save {

// Parent link of one entry of the saver's transform list (-1: no listed parent).
struct serializationInfo {
    int32_t childIndex = 0;
    int32_t parentIndex = 0;

    bool operator==(const serializationInfo&) const = default;
};

struct MyLevelData {
    std::vector<float> arrayOfPositionsX;
    std::vector<float> arrayOfPositionsY;
    std::vector<float> arrayOfPositionsZ;
    std::vector<float> arrayOfLocalScaleX;
    std::vector<int32_t> arrayOfBaseSortingOrder;
    std::vector<std::string> arrayOfSortingLayerName;
    std::vector<bool> arrayOfIsAllowToDrag;
    std::vector<bool> arrayOfActiveStatus;
    std::vector<int32_t> arrayOfGeneratorObjectUsed;
    std::vector<bool> arrayOfSwitcherObjectsUsed;
    std::vector<int32_t> arrayOfStateChangerObjectsUsed;
    std::vector<serializationInfo> arrayOfStructure;
    float CameraX = 0.0f;

    MyLevelData() = default;
    // n saved objects, a transforms with parent links, g generators, s switchers and
    // c state changers; every array starts zeroed, false or empty.
    MyLevelData(std::size_t n, std::size_t a, std::size_t g, std::size_t s, std::size_t c);

    // Floats compare by value, so NaN never equals itself; use sameBits for a
    // bit-exact comparison.
    bool operator==(const MyLevelData&) const = default;
};

// True when both records hold the same values, floats compared by their bits.
bool sameBits(const MyLevelData& a, const MyLevelData& b);

}  // namespace lantern::save
