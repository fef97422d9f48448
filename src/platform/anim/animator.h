// Plays keyframed clips on a scene object. A state is a clip, named as the
// clip; the configured clips are the controller's list.
//
// Tracks are sampled linearly between keys and held at the ends; looping
// clips wrap. Events fire when playback reaches their time (exactly at it
// counts; time 0 fires on the first step; one long frame fires every event it
// passed, in order) and call the named operation on the object's components
// through the type registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/component.h"

namespace engine {

class Animator : public Component {
  public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    // Played each time the animator becomes enabled; empty: none.
    std::string defaultState;

    // Starts the state named `stateName` from its beginning (also when it is
    // the current one). An unknown name is logged and changes nothing.
    void play(std::string_view stateName);
    // The same, in the shape the type registry binds ("Play").
    void playState(const std::string& stateName) { play(stateName); }

    // The controller's clips, in order. (`clips` itself is the configured list.)
    const std::vector<std::shared_ptr<const AnimationClip>>& animationClips() const {
        return clips;
    }
    const std::string& currentState() const { return state_; }
    const AnimationClip* currentClip() const { return clip_.get(); }
    // A state plays and, unless it loops, has not reached its end.
    bool isPlaying() const { return playing_; }
    // Seconds into the current state (counting every loop).
    double time() const { return time_; }

    void onEnable() override;
    void engineAttach() override;
    void engineDetach() override;

    // Called by the AnimationSystem.
    void advance(float delta);

  private:
    void applyPose(double t);
    void fireEvents(double from, double to, bool includeFrom);

    std::shared_ptr<const AnimationClip> clip_;
    std::string state_;
    std::vector<std::size_t> eventOrder_;  // events of clip_, by time
    double time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;            // started in this frame before the animation step
    bool firstStep_ = false;        // the next step includes time 0 itself
    std::uint64_t generation_ = 0;  // bumped by play(), so an event may switch states
};

}  // namespace engine
