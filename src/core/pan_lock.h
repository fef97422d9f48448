// The pan lock: while it is on, the camera panner of wide rooms holds still.
//
// It lives down here, below the panner, because the drag controller and the
// other touch users of this module must set it without knowing the panner;
// the panner exposes the same flag as its class-wide `stop`.
#pragma once

namespace lantern {

struct PanLock {
    static inline bool stop = false;
};

// One tap-driven prop's share of the pan lock: taken when the prop starts
// handling a touch, let go when that touch ends. Letting go clears the lock
// only if this prop took it, so a prop never frees the camera under a touch
// that someone else (the drag controller, the shelf) is handling, and a press
// replayed by a restore, which takes nothing, leaves the lock as it was.
class PanLockHold {
  public:
    void take() {
        PanLock::stop = true;
        held_ = true;
    }
    void release() {
        if (!held_)
            return;
        held_ = false;
        PanLock::stop = false;
    }
    bool held() const { return held_; }

  private:
    bool held_ = false;
};

}  // namespace lantern
