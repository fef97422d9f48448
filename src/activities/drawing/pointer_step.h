// The drawing board's pieces read the pointer alike: in a frame where it went
// down, a press; else where it came up, a release; else while it is held, a
// move. One of the three at most.
#pragma once

#include "platform/input/input.h"

namespace lantern {

template <class Press, class Release, class Move>
void followPointer(const engine::Input& input, Press press, Release release, Move move) {
    if (input.pointerDown())
        press();
    else if (input.pointerUp())
        release();
    else if (input.pointerHeld())
        move();
}

}  // namespace lantern
