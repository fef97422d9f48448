/*
 * Reports a broken precondition and ends the process, flushing first because abort may not.
 */
#include "platform/base/check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void preconditionFailed(const char* message, const char* file, int line) {
    std::fprintf(stderr, "engine: %s (%s:%d)\n", message, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
