// A simple particle emitter: particles leave the object's position upwards
// (within 25 degrees of its local up) at a constant rate, fly straight and
// vanish after their lifetime. A fixed-seed generator per system, reseeded on
// every play, makes each run the same.
//
// A looping system plays until stopped. One that does not loop emits for
// `duration` and counts as playing until its last particle has gone. Stopping
// ends the emission at once; particles already out live their lifetime.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace engine {

struct Particle {
    Vec3 position;  // world
    float size = 1;
    Color color;
    Vec3 velocity;  // world units per second
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
  public:
    float duration = 5;  // seconds of emission per cycle
    bool loop = true;
    bool playOnAwake = true;  // plays each time the system becomes enabled
    float emissionRate = 10;  // particles per second
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    int maxParticles = 1000;
    int seed = 1;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Starts emitting from time 0; a system that is emitting carries on.
    void play();
    void stop();
    // Removes every particle at once.
    void clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds since play.
    double time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void onDisable() override;
    void engineAttach() override;
    void engineDetach() override;

    // Called by the AnimationSystem.
    void simulate(float delta);

  private:
    void emit(double age);
    float random01();

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    double time_ = 0;
    std::uint64_t nextEmission_ = 0;  // index of the next particle since play
    bool playing_ = false;
    bool emitting_ = false;
    bool fresh_ = false;
};

}  // namespace engine
