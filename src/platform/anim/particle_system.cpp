/*
 * Emits and moves particles in steps driven through simulate. play resets the clock, the emission
 * index and the generator; each simulate first ages and moves the live particles, then emits those
 * due in the elapsed span, and last settles the playing flags. Emission times are index divided by
 * rate, not a summed timer, so they do not drift with frame length.
 */
#include "platform/anim/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/animation.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
constexpr double kTimeSlack = 1e-6;
constexpr float kConeDegrees = 25;
}  // namespace

void ParticleSystem::play() {
    if (emitting_)
        return;
    // Particles left from an earlier run are not cleared here and go on flying beside the new
    // ones.
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    nextEmission_ = 0;
    rng_.seed(static_cast<std::mt19937::result_type>(seed));
    fresh_ = world().animation().startsThisStep();
}

void ParticleSystem::stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::onEnable() {
    if (playOnAwake)
        play();
}

void ParticleSystem::onDisable() {
    stop();
    clear();
}

void ParticleSystem::engineAttach() {
    world().animation().add(*this);
}

void ParticleSystem::engineDetach() {
    world().animation().remove(*this);
}

// The top 24 bits fit a float exactly, giving values from 0 up to but not including 1.
float ParticleSystem::random01() {
    // The standard fixes mt19937's sequence but not its distributions; this
    // keeps runs identical everywhere.
    return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

// age is how long before the end of the step the particle was due; it starts that far along its
// path.
void ParticleSystem::emit(double age) {
    if (startLifetime <= 0 || age >= startLifetime)
        return;
    const float angle = (random01() * 2 - 1) * kConeDegrees * std::numbers::pi_v<float> / 180;
    const Vec3 dir = transform().rotation().rotate({-std::sin(angle), std::cos(angle), 0});
    Particle p;
    p.velocity = dir * startSpeed;
    p.position = transform().position() + p.velocity * static_cast<float>(age);
    p.size = startSize;
    p.color = startColor;
    p.age = static_cast<float>(age);
    p.lifetime = startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float delta) {
    const double dt = fresh_ ? 0.0 : std::max(0.0f, delta);
    fresh_ = false;
    if (dt > 0) {
        const float fdt = static_cast<float>(dt);
        for (Particle& p : particles_) {
            p.age += fdt;
            p.position = p.position + p.velocity * fdt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (emitting_) {
        const double end = time_ + dt;
        if (emissionRate > 0 && std::isfinite(emissionRate)) {
            // Particles that would already have died in a long frame are skipped.
            const double oldest = end - startLifetime;
            // At rate 10 and lifetime 5, end 7.25 gives oldest 2.25, so emission resumes at index
            // ceil(22.5) = 23, due at 2.3 s.
            if (oldest > 0)
                nextEmission_ = std::max<std::uint64_t>(
                    nextEmission_, static_cast<std::uint64_t>(std::ceil(oldest * emissionRate)));
            for (;;) {
                // From time 0 at rate 10, a step of 0.25 emits indices 0, 1 and 2 with ages 0.25,
                // 0.15 and 0.05. Without looping, a particle due exactly at duration is left out.
                const double at = static_cast<double>(nextEmission_) / emissionRate;
                if (at > end + kTimeSlack || (!loop && at + kTimeSlack >= duration))
                    break;
                if (static_cast<int>(particles_.size()) >= maxParticles) {
                    // Full: what this frame would emit is dropped, not queued.
                    nextEmission_ = static_cast<std::uint64_t>(std::floor(end * emissionRate)) + 1;
                    break;
                }
                ++nextEmission_;
                emit(std::max(0.0, end - at));
            }
        }
        time_ = end;
        if (!loop && time_ + kTimeSlack >= duration)
            emitting_ = false;
    } else if (playing_) {
        // The clock runs on while the last particles live out their time.
        time_ += dt;
    }
    if (playing_ && !emitting_ && particles_.empty())
        playing_ = false;
}

}  // namespace engine
