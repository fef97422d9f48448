// Names in messages: `inQuotes("Cup")` is "\"Cup\"", so a name with blanks
// ("Fridge Open ") is still readable in a log line or an error.
#pragma once

#include <string>
#include <string_view>

namespace engine {

inline std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

}  // namespace engine
