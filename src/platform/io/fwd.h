// Forward declarations of scene and asset files (io/), for headers that only name them.
#pragma once

namespace engine {

class SceneManager;
struct SceneDescription;
class ScriptPlayer;

}  // namespace engine
