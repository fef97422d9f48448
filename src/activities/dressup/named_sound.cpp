/*
 * Finds sounds by object name, both to check a scene and to play them. The two paths share one
 * lookup, so the check looks for a sound just as playing does; nothing is cached between calls.
 */
#include "activities/dressup/named_sound.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {
namespace {

// Null means either no such object or one without an AudioSource; callers treat the two alike.
engine::AudioSource* soundNamed(const engine::World& world, std::string_view name) {
    engine::GameObject* o = world.find(name);
    return o ? o->getComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

void requireNamedSound(engine::SetupCheck& check, const engine::World& world, std::string_view name,
                       std::string_view what) {
    if (!soundNamed(world, name))
        check.problem("needs an object named \"" + std::string(name) + "\" with an AudioSource" +
                      (what.empty() ? "" : " (" + std::string(what) + ")"));
}

void playNamedSound(engine::World& world, std::string_view name, std::string_view who) {
    if (engine::AudioSource* source = soundNamed(world, name))
        source->play();
    else
        world.log(std::string(who) + ": no audio source \"" + std::string(name) + "\"");
}

}  // namespace lantern
