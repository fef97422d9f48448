// Ids of objects and components, as handles carry them: the slot of the
// world's object store the thing lives in, the generation of that slot (how
// often it was used before), and the world's own tag. An id whose slot has
// moved on to a later generation resolves to nothing, in constant time, and
// an id of another world is told apart from one of this world. Freed slots
// are used again oldest first, so a slot's generation grows slowly; id 0 is
// never given out.
#pragma once

#include <cstdint>

namespace engine::object_id {

inline constexpr int kSlotBits = 24;
inline constexpr int kGenerationBits = 24;
inline constexpr int kWorldBits = 16;
inline constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
inline constexpr std::uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
inline constexpr std::uint32_t kWorldMask = (1u << kWorldBits) - 1;

constexpr std::uint64_t make(std::uint32_t world, std::uint32_t generation, std::uint32_t slot) {
    return (std::uint64_t{world & kWorldMask} << (kSlotBits + kGenerationBits)) |
           (std::uint64_t{generation & kGenerationMask} << kSlotBits) | (slot & kSlotMask);
}
constexpr std::uint32_t slot(std::uint64_t id) {
    return static_cast<std::uint32_t>(id) & kSlotMask;
}
constexpr std::uint32_t generation(std::uint64_t id) {
    return static_cast<std::uint32_t>(id >> kSlotBits) & kGenerationMask;
}
constexpr std::uint32_t world(std::uint64_t id) {
    return static_cast<std::uint32_t>(id >> (kSlotBits + kGenerationBits)) & kWorldMask;
}

}  // namespace engine::object_id
