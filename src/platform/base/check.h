// Engine preconditions: what a caller of the engine must never do (change
// the hierarchy while it is walked, copy a component whose type is not
// registered, hand one world a handle of another). A broken one stops debug
// and sanitizer builds at once with a message saying what the caller did
// wrong; release builds leave the check out and carry on in a sound state,
// so every ENGINE_ASSERT sits beside the fallback a release build takes.
//
// These are programmer errors only. What a player or a file can cause (a bad
// scene file, a damaged save, a strange server answer) is logged instead and
// never shown to the child.
#pragma once

namespace engine {

// Prints "engine: <message> (file:line)" to standard error and aborts.
[[noreturn]] void preconditionFailed(const char* message, const char* file, int line);

}  // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT(condition, message) static_cast<void>(0)
#else
#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::preconditionFailed(message, __FILE__, __LINE__))
#endif
