// What every prop pressed through the engine's pointer reports (switches,
// multi-state props, arms, dispensers) does with the camera: the pan lock is
// held from the press to the release, or until the prop goes away mid-press,
// around whatever the press itself does.
#pragma once

#include "core/pan_lock.h"

namespace lantern {

template <class Base>
class PressedProp : public Base {
  public:
    void onPointerDown() override {
        panLock_.take();
        pressed();
    }
    void onPointerUp() override { panLock_.release(); }
    void onDestroy() override { panLock_.release(); }

  protected:
    // The press itself, after the lock is taken.
    virtual void pressed() = 0;

  private:
    PanLockHold panLock_;
};

}  // namespace lantern
