// The way out of a free-play room. Doors and the back key do not know of
// each other, so the first of them to start leaving claims the way out, and
// any later press in the same room neither saves nor loads: one save and one
// scene load per visit. The claim belongs to the component that made it and
// ends with it, i.e. when the next scene replaces the room.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class RoomExit {
  public:
    // True when nothing in this room has started leaving yet; `leaver` then
    // holds the way out.
    static bool claim(const engine::Component& leaver);
    // The first press of a door or back key: sets the component's own `stop`
    // and claims the way out. False for any later press, and when another
    // component already leaves.
    static bool startLeaving(const engine::Component& leaver, bool& stop);
    static bool claimed();
    static void resetClassWideState() { leaver_ = {}; }

    // A load by name lands after the frame that follows the request; a
    // leaver still there two frames on stayed, because the scene could not
    // be loaded (not in the build list, a damaged file: the scene manager
    // logs why). The way out is free again and the leaver's `stop` cleared,
    // so the child is never kept in a room that cannot be left.
    static constexpr int kFramesToLand = 2;
    // True once a load asked for in frame `asked` would have replaced the
    // room. Counted in frames, not in resumes: a routine started in a
    // component's update is first resumed in that same frame.
    static bool hadTimeToLand(const engine::World& world, std::uint64_t asked);
    static void stayed(const engine::Component& leaver, bool& stop, const std::string& scene);

    // The room's saver writes the room, now. Logs and goes on when the scene
    // has none (scene files refuse such a room; this is for code-built ones).
    static void saveRoom(engine::World& world);

  private:
    static inline engine::Ref<engine::Component> leaver_;
};

}  // namespace lantern
