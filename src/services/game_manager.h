// The process-wide game state that carries the house-ad server's answers
// from the scene that downloads them to the rocket station that shows them.
// A plain object, not a component: no scene holds it and nothing saves it.
#pragma once

#include <memory>
#include <string>

#include "services/texture.h"

namespace lantern {

class GameManager {
  public:
    // The single object, made on first use.
    static GameManager& Instance();
    // Whether the object exists yet (without making it).
    static bool exists() { return instance != nullptr; }
    // A new process: no object until the next Instance().
    static void resetClassWideState() { instance.reset(); }

    std::shared_ptr<const Texture> texture;  // the picture, when one arrived
    std::string link;                        // the promoted link as the server sent it
    std::string boolyesno;                   // the status as the server sent it

  private:
    GameManager() = default;
    static inline std::unique_ptr<GameManager> instance;
};

}  // namespace lantern
