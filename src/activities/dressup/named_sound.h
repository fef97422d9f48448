// The sounds the dress-up shop and the showroom find by name: an active
// object of that name with an AudioSource.
#pragma once

#include <string_view>

namespace engine {
class SetupCheck;
class World;
}  // namespace engine

namespace lantern {

// Reports the scene as lacking the sound unless it has one.
void requireNamedSound(engine::SetupCheck& check, const engine::World& world, std::string_view name,
                       std::string_view what);
// Plays it; `who` names the player in the log line when there is none.
void playNamedSound(engine::World& world, std::string_view name, std::string_view who);

}  // namespace lantern
