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

}  // namespace lantern
