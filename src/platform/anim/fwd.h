// Forward declarations of animation (anim/), for headers that only name them.
#pragma once

namespace engine {

class AnimationSystem;
class AnimationClip;
class Animator;
class ParticleSystem;
class TweenManager;
class TweenHandle;
class IkChain;

}  // namespace engine
