// Forward declarations of the scene (scene/), for headers that only name them.
#pragma once

namespace engine {

class World;
class GameObject;
class Component;
class Transform;
class TransformWatcher;
template <class T>
class Ref;
class Routine;
class RoutineScheduler;
class Time;
class EventLog;
class Layers;
class SetupCheck;
class Asset;
class AssetDatabase;
class TypeRegistry;
struct TypeInfo;
struct FieldInfo;
struct FieldContext;
class ObjectOwner;
class ObjectStore;
class Lifecycle;

}  // namespace engine
