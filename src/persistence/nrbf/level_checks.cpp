/*
 * Checks a level record for array lengths that disagree and for links that point outside the list.
 * Nothing stops at the first finding: each mismatch adds its own line, so the caller sees them
 * together.
 */
#include "persistence/nrbf/level_checks.h"

#include "persistence/nrbf/level_schema.h"

namespace lantern::save {

std::vector<std::string> shapeProblems(const MyLevelData& d) {
    std::vector<std::string> problems;
    // arrayOfPositionsX is the yardstick, so if it alone has the wrong length, the other
    // per-object arrays are the ones reported. The generator, switcher and state changer arrays
    // have lengths of their own and are not compared.
    const std::size_t n = d.arrayOfPositionsX.size();
    const std::pair<std::size_t, std::size_t> perObject[] = {
        {LevelMember::PositionsY, d.arrayOfPositionsY.size()},
        {LevelMember::PositionsZ, d.arrayOfPositionsZ.size()},
        {LevelMember::LocalScaleX, d.arrayOfLocalScaleX.size()},
        {LevelMember::BaseSortingOrder, d.arrayOfBaseSortingOrder.size()},
        {LevelMember::SortingLayerName, d.arrayOfSortingLayerName.size()},
        {LevelMember::IsAllowToDrag, d.arrayOfIsAllowToDrag.size()},
        {LevelMember::ActiveStatus, d.arrayOfActiveStatus.size()},
    };
    for (const auto& [member, size] : perObject) {
        if (size != n) {
            problems.push_back(std::string(kLevelMemberNames[member]) + " has " +
                               std::to_string(size) + " entries, arrayOfPositionsX has " +
                               std::to_string(n));
        }
    }
    // Signed, so that negative indexes compare correctly. With three links, childIndex may be 0..2
    // and parentIndex -1..2, where -1 means no listed parent.
    const auto a = static_cast<int64_t>(d.arrayOfStructure.size());
    for (std::size_t k = 0; k < d.arrayOfStructure.size(); ++k) {
        const auto& link = d.arrayOfStructure[k];
        if (link.childIndex < 0 || link.childIndex >= a) {
            problems.push_back("arrayOfStructure[" + std::to_string(k) + "].childIndex " +
                               std::to_string(link.childIndex) + " is outside 0.." +
                               std::to_string(a - 1));
        }
        if (link.parentIndex < -1 || link.parentIndex >= a) {
            problems.push_back("arrayOfStructure[" + std::to_string(k) + "].parentIndex " +
                               std::to_string(link.parentIndex) + " is outside -1.." +
                               std::to_string(a - 1));
        }
    }
    return problems;
}

}  // namespace lantern::save
