// Names the save file uses for the record's classes and members, shared by the writer
// and the reader. The order is the member order of the written class.
#pragma once

#include <array>
#include <string_view>

#include "persistence/nrbf/format.h"

namespace lantern::save {

inline constexpr std::string_view kLevelClass = "MyLevelData";
inline constexpr std::string_view kLinkClass = "serializationInfo";
inline constexpr std::string_view kLinkArrayClass = "serializationInfo[]";
inline constexpr std::string_view kChildIndex = "childIndex";
inline constexpr std::string_view kParentIndex = "parentIndex";

// Members of MyLevelData by position; qualify them (LevelMember::CameraX) where
// the short names would read as fields.
enum LevelMember : std::size_t {
    PositionsX,
    PositionsY,
    PositionsZ,
    LocalScaleX,
    BaseSortingOrder,
    SortingLayerName,
    IsAllowToDrag,
    ActiveStatus,
    GeneratorObjectUsed,
    SwitcherObjectsUsed,
    StateChangerObjectsUsed,
    Structure,
    CameraX,
    MemberCount
};

inline constexpr std::array<std::string_view, LevelMember::MemberCount> kLevelMemberNames = {
    "arrayOfPositionsX",
    "arrayOfPositionsY",
    "arrayOfPositionsZ",
    "arrayOfLocalScaleX",
    "arrayOfBaseSortingOrder",
    "arrayOfSortingLayerName",
    "arrayOfIsAllowToDrag",
    "arrayOfActiveStatus",
    "arrayOfGeneratorObjectUsed",
    "arrayOfSwitcherObjectsUsed",
    "arrayOfStateChangerObjectsUsed",
    "arrayOfStructure",
    "CameraX",
};

// The primitive type a member of MyLevelData or serializationInfo is declared with
// (CameraX: Single; childIndex, parentIndex: Int32), for files that leave member
// types out; None for the arrays, for unknown members and for other classes.
PrimitiveType schemaPrimitive(std::string_view className, std::string_view member);

// True when a written class name denotes the given class, with or without a
// namespace or enclosing class in front.
bool namesClass(std::string_view written, std::string_view wanted);

}  // namespace lantern::save
