#include "play_log.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/scene/event_log.h"

namespace {

// Lines written word for word.
constexpr std::array<std::string_view, 12> kLines = {
    "Object is dragged inside an area",
    "We raycasted and get an area with points or nor..",
    "State is Saving,...",
    "State is Loading,...",
    "Ad Loaded",
    "ads: banner ready true",
    "out",
    "in",
    "Invoke1",
    "Resetting the Character Position.",
    "Clear",
    "Here",
};

// Lines that go on with a value: a path, a number, an id, a colour.
constexpr std::array<std::string_view, 11> kOpenings = {
    "Saving Path Name = ",
    "ads: video network app id ",
    "ads: video network placement ",
    "inside the function",
    "The Game Link is",
    "Color: ",
    "Color Changed: ",
    "Loading screen ad ",
    "LoadingScene: next scene ",
    "DrinkJuice: ",
    "RGBA(",
};

bool hasWord(std::string_view s, std::string_view word) {
    for (std::size_t at = s.find(word); at != std::string_view::npos; at = s.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(s[at - 1]));
        const bool endsWord = end == s.size() || !std::isalpha(static_cast<unsigned char>(s[end]));
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The wrapping counter's number, or the bare name of the area or character
// a drop found. Problems always say more than a name: a colon, a quote or a
// semicolon, a "no" or "cannot", or more words than any name in the town.
bool bareNameOrNumber(std::string_view s) {
    constexpr std::size_t kLongestName = 40;
    if (s.empty() || s.size() > kLongestName || s.find_first_of(":\";") != std::string_view::npos)
        return false;
    for (std::string_view word : {"no", "not", "cannot", "could", "failed", "missing"})
        if (hasWord(s, word))
            return false;
    return true;
}

}  // namespace

bool isNarration(std::string_view line) {
    if (std::find(kLines.begin(), kLines.end(), line) != kLines.end())
        return true;
    // A room left before its restore came keeps the save it had: what a child
    // who runs straight through does, and nothing is lost.
    if (line.starts_with("State of ") &&
        line.ends_with(" is not saved: its saved state is still waiting to be restored; the "
                       "previous save stays"))
        return true;
    // The kitchen's mat takes fruit as well as the cake, and only the cake
    // sparkles (and only on the mat's first point): the mat says once that
    // there is nothing to sparkle.
    for (std::string_view nothingToSparkle :
         {"TurnparticlesOn: the prop on the first point has no first child with a ParticleSystem",
          "TurnparticlesOn: nothing rests on the area's first point"})
        if (line.ends_with(nothingToSparkle))
            return true;
    for (std::string_view opening : kOpenings)
        if (line.starts_with(opening))
            return true;
    return bareNameOrNumber(line);
}

std::vector<std::string> problemLines(const engine::EventLog& log, std::size_t from) {
    std::vector<std::string> out;
    const auto& events = log.events();
    for (std::size_t i = from; i < events.size(); ++i)
        if (events[i].kind == "log" && !isNarration(events[i].text))
            out.push_back(events[i].text);
    return out;
}
