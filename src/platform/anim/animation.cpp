/*
 * Steps the animators and then the particle systems once per frame, and registers both types under
 * the names used for lookup. Components join and leave by id, and step looks each id up again
 * before using it, because animation events can change the scene in the middle of a walk. step
 * also records its frame number, from which startsThisStep tells whether something started now
 * will still be reached in this frame.
 */
#include "platform/anim/animation.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {}
AnimationSystem::~AnimationSystem() = default;

// Stores the id, not the pointer, so a component that no longer exists is a failed lookup instead
// of a dangling pointer.
void AnimationSystem::add(Animator& a) {
    animators_.push_back(a.id());
}
void AnimationSystem::remove(Animator& a) {
    std::erase(animators_, a.id());
}
void AnimationSystem::add(ParticleSystem& p) {
    particles_.push_back(p.id());
}
void AnimationSystem::remove(ParticleSystem& p) {
    std::erase(particles_, p.id());
}

// In frame 7, with the last step in frame 6, this is true until step begins and false from then
// on. Animator::play uses the answer to decide whether its first step should add any time.
bool AnimationSystem::startsThisStep() const {
    return world_.inFrame() && !stepping_ && world_.time().frameCount() != lastStepFrame_;
}

std::vector<ParticleSystem*> AnimationSystem::particleSystems() const {
    std::vector<ParticleSystem*> out;
    for (auto id : particles_)
        if (auto* p = dynamic_cast<ParticleSystem*>(world_.component(id));
            p && p->isActiveAndEnabled())
            out.push_back(p);
    return out;
}

void AnimationSystem::step(float gameDelta) {
    // Recorded before the walk, so a state played by an event during this step, or later in the
    // same frame, does not count as starting in it.
    lastStepFrame_ = world_.time().frameCount();
    stepping_ = true;
    // Events may add or remove animators: walk a copy and look each one up.
    for (auto id : std::vector<std::uint64_t>(animators_))
        if (auto* a = dynamic_cast<Animator*>(world_.component(id));
            a && a->isActiveAndEnabled() && !a->gameObject().destroyed())
            a->advance(gameDelta);
    // Copied after the animators have run, so a particle system added by an animation event is
    // visited in this same step. An animator added by an event waits for the next step.
    for (auto id : std::vector<std::uint64_t>(particles_))
        if (auto* p = dynamic_cast<ParticleSystem*>(world_.component(id));
            p && p->isActiveAndEnabled() && !p->gameObject().destroyed())
            p->simulate(gameDelta);
    stepping_ = false;
}

void registerAnimationTypes(TypeRegistry& r) {
    // The strings are the names that lookups go by: an animation event whose function is "Play"
    // reaches playState through this table. Changing one breaks the data that uses it, while the
    // C++ member can be renamed freely.
    r.add<Animator>("Animator")
        .field<&Animator::clips>("clips")
        .field<&Animator::defaultState>("defaultState")
        .state<&Animator::currentState>("currentState")
        .state<&Animator::isPlaying>("playing")
        .method<&Animator::playState>("Play");
    r.add<ParticleSystem>("ParticleSystem")
        .field<&ParticleSystem::duration>("duration")
        .field<&ParticleSystem::loop>("loop")
        .field<&ParticleSystem::playOnAwake>("playOnAwake")
        .field<&ParticleSystem::emissionRate>("emissionRate")
        .field<&ParticleSystem::startLifetime>("startLifetime")
        .field<&ParticleSystem::startSpeed>("startSpeed")
        .field<&ParticleSystem::startSize>("startSize")
        .field<&ParticleSystem::startColor>("startColor")
        .field<&ParticleSystem::maxParticles>("maxParticles")
        .field<&ParticleSystem::seed>("seed")
        .field<&ParticleSystem::sortingLayerName>("sortingLayerName")
        .field<&ParticleSystem::sortingOrder>("sortingOrder")
        .state<&ParticleSystem::isPlaying>("playing")
        .method<&ParticleSystem::play>("Play")
        .method<&ParticleSystem::stop>("Stop");
}

}  // namespace engine
