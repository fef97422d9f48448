/*
 * Decides whether a written class name means one of ours, and which raw type its members then
 * have.
 */
#include "persistence/nrbf/level_schema.h"

namespace lantern::save {

bool namesClass(std::string_view written, std::string_view wanted) {
    if (written == wanted)
        return true;
    // Being strictly longer guarantees a character before the match: "Game.MyLevelData" passes on
    // its dot, "OldMyLevelData" fails on its d.
    if (written.size() <= wanted.size() || !written.ends_with(wanted))
        return false;
    const char sep = written[written.size() - wanted.size() - 1];
    return sep == '.' || sep == '+';
}

PrimitiveType schemaPrimitive(std::string_view className, std::string_view member) {
    if (namesClass(className, kLevelClass))
        return member == kLevelMemberNames[LevelMember::CameraX] ? PrimitiveType::Single
                                                                 : PrimitiveType::None;
    if (namesClass(className, kLinkClass) && (member == kChildIndex || member == kParentIndex))
        return PrimitiveType::Int32;
    return PrimitiveType::None;
}

}  // namespace lantern::save
