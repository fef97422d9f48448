// What the activities' tests build their small rooms with: a sound source
// named like the object the game plays by name, the count of its plays, and a
// frame with the touches of a scripted finger.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/world.h"

namespace lantern::testing {

// An object `name` with an audio source of a clip also called `name`.
inline void addNamedSound(engine::World& world, const std::string& name) {
    auto& source = world.createObject(name).addComponent<engine::AudioSource>();
    source.playOnAwake = false;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->length = 0.2;
    source.clip = clip;
}

// How often that sound has started.
inline int playsOf(engine::World& world, const std::string& name) {
    int n = 0;
    for (const auto& e : world.events().ofKind("audio.play"))
        n += e.text == name + ": " + name;
    return n;
}

inline void stepWith(engine::World& world, float dt, std::vector<engine::Touch> touches = {}) {
    engine::FrameInput in;
    in.deltaTime = dt;
    in.touches = std::move(touches);
    world.step(in);
}

}  // namespace lantern::testing
