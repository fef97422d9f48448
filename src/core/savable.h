// What the room saver needs of the lockers, switches, multi-state props,
// dispensers and the character shelf, and nothing more.
//
// Those components derive from these bases instead of engine::Component, so
// the saver finds them by type (findObjectsOfType works through the base) and
// its configured lists refer to them without knowing the concrete classes.
// It lives in core, below both the components that derive from it and the
// saver that uses it.
#pragma once

#include "platform/scene/component.h"

namespace lantern {

// A container prop whose contents the saver locks before writing, so that
// they come back not draggable.
class SavableLocker : public engine::Component {
  public:
    virtual void LockObjects() = 0;
};

// An on/off prop. A restore replays one Press for a switch saved as clear,
// which brings a switch that starts set to its switched-on state.
class SavableSwitcher : public engine::Component {
  public:
    // What the next press does: set switches on, clear switches off.
    bool touchCount = true;
    // A full press, with everything a tap on the prop does (sounds included).
    virtual void Press() = 0;
};

// A multi-state prop. A restore replays as many presses as the saved count,
// walking it from its starting look to the saved one.
class SavableStateChanger : public engine::Component {
  public:
    // Index of the look the next press shows (before wrapping).
    int touchCount = 0;
    virtual void Press() = 0;
};

// A dispenser: only its position in its list of prepared copies is saved.
class SavableGenerator : public engine::Component {
  public:
    int currentIndexToActive = 0;

  protected:
    SavableGenerator() = default;
};

// The character shelf, closed before a save so that the characters standing on
// it are saved as not draggable.
class SavableShelf : public engine::Component {
  public:
    virtual void ClosePanel() = 0;
};

}  // namespace lantern
