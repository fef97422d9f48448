/*
 * Builds level records with arrays of matching sizes and compares two records bit for bit.
 */
#include "persistence/nrbf/level_data.h"

#include <bit>

namespace lantern::save {

// Sizes (2, 3, 0, 0, 0) give two entries in each per-object array, three links and empty arrays
// for the rest.
MyLevelData::MyLevelData(std::size_t n, std::size_t a, std::size_t g, std::size_t s, std::size_t c)
    : arrayOfPositionsX(n),
      arrayOfPositionsY(n),
      arrayOfPositionsZ(n),
      arrayOfLocalScaleX(n),
      arrayOfBaseSortingOrder(n),
      arrayOfSortingLayerName(n),
      arrayOfIsAllowToDrag(n),
      arrayOfActiveStatus(n),
      arrayOfGeneratorObjectUsed(g),
      arrayOfSwitcherObjectsUsed(s),
      arrayOfStateChangerObjectsUsed(c),
      arrayOfStructure(a) {}

namespace {

// Comparing bits makes a NaN equal to an identical NaN, but tells 0.0 from -0.0. The size test
// comes first because the loop indexes b by a's length.
bool sameFloats(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]))
            return false;
    return true;
}

}  // namespace

// The members are listed by hand, unlike in the defaulted operator==, so a member added to
// MyLevelData must be added here too or its differences go unnoticed.
bool sameBits(const MyLevelData& a, const MyLevelData& b) {
    return sameFloats(a.arrayOfPositionsX, b.arrayOfPositionsX) &&
           sameFloats(a.arrayOfPositionsY, b.arrayOfPositionsY) &&
           sameFloats(a.arrayOfPositionsZ, b.arrayOfPositionsZ) &&
           sameFloats(a.arrayOfLocalScaleX, b.arrayOfLocalScaleX) &&
           a.arrayOfBaseSortingOrder == b.arrayOfBaseSortingOrder &&
           a.arrayOfSortingLayerName == b.arrayOfSortingLayerName &&
           a.arrayOfIsAllowToDrag == b.arrayOfIsAllowToDrag &&
           a.arrayOfActiveStatus == b.arrayOfActiveStatus &&
           a.arrayOfGeneratorObjectUsed == b.arrayOfGeneratorObjectUsed &&
           a.arrayOfSwitcherObjectsUsed == b.arrayOfSwitcherObjectsUsed &&
           a.arrayOfStateChangerObjectsUsed == b.arrayOfStateChangerObjectsUsed &&
           a.arrayOfStructure == b.arrayOfStructure &&
           std::bit_cast<uint32_t>(a.CameraX) == std::bit_cast<uint32_t>(b.CameraX);
}

}  // namespace lantern::save
