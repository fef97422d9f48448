// Which lines of the debug log are the game's ordinary narration and which
// report a problem. The game narrates what it does in every visit (the saver's
// "State is Saving,...", the drop's "Object is dragged inside an area", the
// ads' "Ad Loaded", the paint a car takes, the areas and characters a drop
// finds); anything else it logs says something went wrong: content that lacks
// a piece, a file that cannot be read, a click on nothing. Play-throughs and
// the monkey soak count the second kind and expect none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class EventLog;
}

// True for a line of the game's ordinary narration.
bool isNarration(std::string_view line);

// The log lines of `log` from event `from` on that are not narration.
std::vector<std::string> problemLines(const engine::EventLog& log, std::size_t from = 0);
