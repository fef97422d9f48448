/*
 * Makes the shared state object on first request and returns it.
 */
#include "services/game_manager.h"

namespace lantern {

GameManager& GameManager::Instance() {
    // The constructor is private, out of reach of make_unique, hence the plain new.
    if (!instance)
        instance.reset(new GameManager());
    return *instance;
}

}  // namespace lantern
