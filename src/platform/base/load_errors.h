// What loading a file found wrong: one line each, naming the file and where
// in it (object, component and field, or line and column). Empty: all good.
#pragma once

#include <string>
#include <vector>

namespace engine {

using LoadErrors = std::vector<std::string>;

}  // namespace engine
