// The scene types of the props with behaviour of their own (lockers,
// switchers, state changers, hinges, dispensers) and of the reactions;
// registerCoreTypes calls this.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace lantern {

// "LockerObject", "SwitcherObject", "StateChangerObject",
// "HingeMachinesObjects", "ObjectGenerator", "InteractableEventHandler",
// "AeroplanePartHandler", "TurnparticlesOn", "Unfolded".
void registerPropTypes(engine::TypeRegistry& types);

}  // namespace lantern
